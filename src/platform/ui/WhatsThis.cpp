/*
 * Gives controls "What's this?" help through dynamic properties stored on each widget.
 * setWhatsThisText stores the plain text, sets Qt's whatsThis as escaped rich text, and on its
 * first call for a control switches it to a custom context menu. Each menu request builds a fresh
 * menu in showPopupMenu. That menu reuses an edit control's standard menu when there is one and
 * adds the item, which shows the text at the global position of the request. Suspension is a
 * property set on a window and found by walking up the parent chain, so it covers every control
 * inside that window.
 */
#include "platform/ui/WhatsThis.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWhatsThis>
#include <QWidget>

#include "platform/ui/DisplayText.h"

namespace platform {

namespace {

// Dynamic properties: the plain text as given, whether the menu is
// connected, and (on a window) whether help is suspended.
constexpr char kTextProperty[] = "qpWhatsThisText";
constexpr char kConnectedProperty[] = "qpWhatsThisConnected";
constexpr char kSuspendedProperty[] = "qpWhatsThisSuspended";

// The control's own context menu where it has a useful one.
QMenu* standardMenu(QWidget* control, const QPoint& pos)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->createStandardContextMenu();
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->createStandardContextMenu(pos);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->createStandardContextMenu(pos);
    return nullptr;
}

void showPopupMenu(QWidget* control, const QPoint& pos)
{
    if (isWhatsThisSuspended(control))
        return;
    // Scroll areas report the position in their viewport's coordinates.
    QWidget* origin = control;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        origin = area->viewport();
    const QPoint global = origin->mapToGlobal(pos);

    QMenu* menu = standardMenu(control, pos);
    if (menu) {
        // The standard menu comes without the control as its parent. Reparenting it while keeping
        // its window flags lets it still pop up as a menu and makes the control own it.
        menu->setParent(control, menu->windowFlags());
        menu->addSeparator();
    } else {
        menu = new QMenu(control);
    }
    menu->setObjectName(QStringLiteral("WhatsThisMenu"));
    // A new menu is built on each request, so each one deletes itself when closed instead of
    // piling up under the control.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* item = menu->addAction(QStringLiteral("What's this?"));
    item->setObjectName(QStringLiteral("WhatsThisMenuItem"));
    // The lambda captures the global position computed above, so the help appears where the menu
    // was asked for, not where the item was clicked.
    QObject::connect(item, &QAction::triggered, control, [control, global] {
        QWhatsThis::showText(global, control->whatsThis(), control);
    });
    menu->popup(global);
}

}  // namespace

void setWhatsThisText(QWidget* control, const QString& text)
{
    if (!control)
        return;
    control->setProperty(kTextProperty, text);
    // As rich text with every character escaped, so that the text shows
    // exactly as written, line breaks included.
    control->setWhatsThis(Qt::convertFromPlainText(toDisplayText(text), Qt::WhiteSpaceNormal));
    // The flag keeps a second call, which only changes the text, from connecting the signal again
    // and opening two menus per request.
    if (control->property(kConnectedProperty).toBool())
        return;
    control->setProperty(kConnectedProperty, true);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control](const QPoint& pos) { showPopupMenu(control, pos); });
}

QString whatsThisText(const QWidget* control)
{
    return control ? control->property(kTextProperty).toString() : QString();
}

void connectMouseHelpButton(QAbstractButton* button)
{
    if (button)
        QObject::connect(button, &QAbstractButton::clicked, button, [] { startPointerHelp(); });
}

void startPointerHelp()
{
    // When pointer help mode is already on, it is left as it is.
    if (!QWhatsThis::inWhatsThisMode())
        QWhatsThis::enterWhatsThisMode();
}

void setWhatsThisSuspended(QWidget* window, bool suspended)
{
    if (window)
        window->setProperty(kSuspendedProperty, suspended);
}

bool isWhatsThisSuspended(const QWidget* control)
{
    // Checks the control itself and then each parent up to the top-level window, so a flag set on
    // the window suspends every control inside it.
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (widget->property(kSuspendedProperty).toBool())
            return true;
    }
    return false;
}

}  // namespace platform
