/*
 * Builds the "New Record" prompt: up to three labelled boxes sized from the file's field widths,
 * shown or hidden by the constructor's two flags, over Ok, Help and Cancel. Ok can be reached by
 * its button, by Page Down, by Enter in the ZIP box, or by tabbing out of the first-name box when
 * no ZIP box is shown. Every one of these paths runs OkButtonClick, which refuses text the file's
 * code page cannot hold and otherwise accepts. entry() then reads only the boxes that were shown.
 */
#include "app/TGetFirstLastZip.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/Cp1252.h"
#include "platform/help/Help.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 1091;

// The maximum length is at least 1, so a width of 0 still allows one character.
QLineEdit* makeBox(QWidget* parent, const char* name, int width, const QString& help)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(std::max(width, 1));
    // The box is as wide as `width` letters M, clamped to between 10 and 30: width 5 gives 10 Ms
    // and width 40 gives 30 Ms, so longer text scrolls inside the box.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * std::min(std::max(width, 10), 30));
    platform::setWhatsThisText(box, help);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QLineEdit* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TGetFirstLastZip::TGetFirstLastZip(bool showNames, bool showZip, int lastWidth, int firstWidth, int zipWidth,
                                   QWidget* parent)
    : QDialog(parent), showNames_(showNames), showZip_(showZip)
{
    createControls(lastWidth, firstWidth, zipWidth);
    layOutControls();
    connectControls();
    platform::finishToolDialog(this);
    (showNames_ ? LastName : ZipCode)->setFocus();
}

void TGetFirstLastZip::createControls(int lastWidth, int firstWidth, int zipWidth)
{
    setObjectName(QStringLiteral("GetFirstLastZip"));
    setWindowTitle(QStringLiteral("New Record"));

    LastName = makeBox(this, "LastName", lastWidth,
                       QStringLiteral("Type the last name of the new record. The file is checked for a record "
                                      "with the same name"));
    FirstName = makeBox(this, "FirstName", firstWidth,
                        QStringLiteral("Type the first name of the new record. The file is checked for a record "
                                       "with the same name"));
    ZipCode = makeBox(this, "ZipCode", zipWidth,
                      QStringLiteral("Type the ZIP or postal code of the new record. The city and state are "
                                     "filled in from a record with the same code"));
    LastNameLabel = makeLabel(this, "LastNameLabel", QStringLiteral("Last Name"), LastName);
    FirstNameLabel = makeLabel(this, "FirstNameLabel", QStringLiteral("First Name"), FirstName);
    ZipCodeLabel = makeLabel(this, "ZipCodeLabel", QStringLiteral("Zip Code or Postal Code"), ZipCode);
    // Enter in either name box moves to the next box instead of accepting; only the ZIP box's
    // Enter is connected to Ok.
    platform::enterMovesFocus(LastName);
    platform::enterMovesFocus(FirstName);

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok [PgDn]"),
                          QStringLiteral("Click here (or press PgDn) to add the new record"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on adding a record"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without adding a record"));
    MouseHelpButton = platform::makeMouseHelpButton(this);

    // Page Down is caught by the dialog window itself, whichever box has focus.
    PageDownShortcut = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    PageDownShortcut->setObjectName(QStringLiteral("PageDownShortcut"));
}

void TGetFirstLastZip::layOutControls()
{
    auto* boxes = new QGridLayout;
    int row = 0;
    // Hidden rows are skipped without taking a row number, so the grid has no gaps.
    auto addRow = [&](QLabel* label, QLineEdit* box, bool shown) {
        label->setVisible(shown);
        box->setVisible(shown);
        if (!shown)
            return;
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
        ++row;
    };
    // Without the names the ZIP box and its label take the last name's place.
    addRow(LastNameLabel, LastName, showNames_);
    addRow(FirstNameLabel, FirstName, showNames_);
    addRow(ZipCodeLabel, ZipCode, showZip_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(platform::makeButtonRow({OkButton, HelpButton, CancelButton}, MouseHelpButton));
}

void TGetFirstLastZip::connectControls()
{
    connect(OkButton, &QPushButton::clicked, this, &TGetFirstLastZip::OkButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TGetFirstLastZip::HelpButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TGetFirstLastZip::reject);
    connect(PageDownShortcut, &QShortcut::activated, this, &TGetFirstLastZip::OkButtonClick);
    connect(ZipCode, &QLineEdit::returnPressed, this, &TGetFirstLastZip::OkButtonClick);
    // The filter is installed only on the first-name box; eventFilter watches that box alone.
    FirstName->installEventFilter(this);
}

// The Ok is queued so that it runs after the focus change has finished, not inside the focus-out
// event; the isVisible test keeps a focus loss while the dialog closes from queueing another Ok.
bool TGetFirstLastZip::eventFilter(QObject* watched, QEvent* event)
{
    // Moving on from the first name with no ZIP box to come accepts the
    // dialog; going back (Shift+Tab) or clicking elsewhere (Cancel) does not.
    if (watched == FirstName && event->type() == QEvent::FocusOut && !showZip_
        && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason && isVisible())
        QMetaObject::invokeMethod(this, &TGetFirstLastZip::OkButtonClick, Qt::QueuedConnection);
    // The event is never swallowed: focus still leaves the box normally.
    return QDialog::eventFilter(watched, event);
}

// A hidden box adds nothing to the entry, even if it holds text.
data::NewRecordEntry TGetFirstLastZip::entry() const
{
    data::NewRecordEntry entry;
    if (showNames_) {
        entry.lastName = LastName->text();
        entry.firstName = FirstName->text();
    }
    if (showZip_)
        entry.zip = ZipCode->text();
    return entry;
}

void TGetFirstLastZip::OkButtonClick()
{
    // Both the Page Down key and the queued focus-out can request Ok, and this guard makes the
    // second request do nothing once the dialog has already been accepted and closed.
    if (result() == QDialog::Accepted && !isVisible())
        return;  // already accepted (a queued Ok after the Ok key)
    // What the file cannot store is refused here, before a record is made.
    const std::pair<QLineEdit*, QString> boxes[] = {
        {LastName, QStringLiteral("the last name")},
        {FirstName, QStringLiteral("the first name")},
        {ZipCode, QStringLiteral("the ZIP code")},
    };
    for (const auto& [box, what] : boxes) {
        // isVisibleTo(this) skips the boxes hidden by the flags, and this check does not depend on
        // the dialog itself being on screen.
        if (!box->isVisibleTo(this))
            continue;
        // failureOf returns the message of whatever encode throws, with `what` naming the field;
        // the first failing box gets the message and the focus, and the boxes after it are not
        // checked until it is fixed.
        if (const auto failure = platform::failureOf([&] { platform::Cp1252::encode(box->text(), what); })) {
            platform::ShowInformation(*failure);
            box->setFocus();
            return;
        }
    }
    accept();
}

void TGetFirstLastZip::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace app
