/*
 * Builds the standard parts of a tool dialog: named buttons with help texts, the mouse-help
 * button, the bottom button row, edits where Enter acts as Tab, and the final fixed size centred
 * over the main window. Each Enter filter is created as a child of its edit, so it is destroyed
 * with the edit.
 */
#include "platform/ui/DialogHelpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/FormPlacement.h"
#include "platform/ui/WhatsThis.h"

namespace platform {

namespace {

// Turns Enter into a move to the next control. Owned by the edit it watches.
class EnterKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Enter or keypad Enter is taken; with Shift, Ctrl or another modifier the key
        // goes on to normal handling.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->window())
            return false;
        // focusNextChild is protected; the window's focus chain is not.
        QWidget* next = widget->nextInFocusChain();
        // Skips controls of other windows, those that do not take Tab focus, and hidden or
        // disabled ones; the walk stops on wrapping back to the edit itself.
        while (next && next != widget
               && (next->window() != widget->window() || !(next->focusPolicy() & Qt::TabFocus)
                   || !next->isVisibleTo(widget->window()) || !next->isEnabled()))
            next = next->nextInFocusChain();
        if (next && next != widget)
            next->setFocus(Qt::TabFocusReason);
        // The key is consumed even when no other control takes the focus, so Enter in this edit
        // never reaches the dialog's default button.
        return true;
    }
};

}  // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& help,
                        bool isDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Both flags follow isDefault, so a non-default button does not turn into the default when it
    // gets the focus.
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    setWhatsThisText(button, help);
    return button;
}

QToolButton* makeMouseHelpButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("MouseHelpButton"));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    button->setToolTip(QStringLiteral("What's this?"));
    button->setAutoRaise(true);
    // With no focus, clicking it leaves the focus where it was, and it is never a stop in the
    // Enter walk.
    button->setFocusPolicy(Qt::NoFocus);
    setWhatsThisText(button,
                           QStringLiteral("Click here, then click on any part of this window to see what it is for"));
    connectMouseHelpButton(button);
    return button;
}

QHBoxLayout* makeButtonRow(std::initializer_list<QWidget*> buttons, QWidget* mouseHelp)
{
    auto* row = new QHBoxLayout;
    for (QWidget* button : buttons)
        row->addWidget(button);
    // The stretch pushes the mouse-help button to the right end, however many buttons come before
    // it.
    row->addStretch();
    row->addWidget(mouseHelp);
    return row;
}

void keepRoomWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void enterMovesFocus(QWidget* edit)
{
    edit->installEventFilter(new EnterKeyFilter(edit));
}

void finishToolDialog(QDialog* dialog)
{
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The size is fixed only after adjustSize, so it is the layout's size; centring comes last
    // because CenterOnMainWindow uses the current size.
    dialog->adjustSize();
    dialog->setFixedSize(dialog->size());
    CenterOnMainWindow(dialog);
}

}  // namespace platform
