/*
 * Lets the user pick what makes two records look alike, runs one duplicate check over the book's
 * address table, and then shows the matches in a grid where they can be edited, deleted or tagged.
 * The constructor builds a setup panel and a hidden grid panel that share one layout cell, and it
 * records where STREET stands. CheckitButtonClick runs check() inside a Running scope. check()
 * creates a FoundRecordsIndex file in the program folder and fills it through checkDuplicates,
 * with a RunPacer tied to the cancel flag and the gauge. done_ then blocks any second check.
 * FormDestroy is reached from done() or from the destructor and runs only once. It detaches the
 * navigator, releases the index to the grid and moves STREET back.
 */
#include "cleanup/qpdups.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "cleanup/CleanupParts.h"
#include "cleanup/FoundRecordsGrid.h"
#include "cleanup/FoundRecordsIndex.h"
#include "data/AddressBook.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbNavigator.h"
#include "platform/help/Help.h"
#include "platform/system/ProgramDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// Help topic passed to ShowHelpTopic by the Help button.
constexpr int kHelpContext = 1044;
// Both the upper bound and the starting value of AddressChars, matching the "max 30" in its label.
constexpr int kMaxStreetChars = 30;

// The items of KindofCheck, in order (their ids are the DuplicateKind values).
const char* const kKindCaptions[] = {"&Last + First", "Last + &First Initial", "&Street Address"};

}  // namespace

// The three steps must run in this order: connectControls uses the widgets that createControls
// made, and layOutControls places them.
TDupCheck::TDupCheck(data::AddressBook& book, QWidget* parent) : RunningToolDialog(parent), book_(book)
{
    createControls();
    layOutControls();
    connectControls();
    setMinimumSize(592, 413);
    platform::finishToolDialog(this);
    // Where STREET stands in the field list, to put it back there when a
    // street check has moved it.
    platform::DataTable& table = book_.TableQPW();
    // street_ may come back null; moveStreetBesideTheTag and FormDestroy test it, so a table
    // without STREET leaves the columns alone.
    street_ = table.findField(QStringLiteral("STREET"));
    // Taken before any check can move the column, so FormDestroy compares against the column's
    // first place.
    streetPosition_ = table.indexOf(street_);
}

TDupCheck::~TDupCheck()
{
    FormDestroy();
}

// Zero until a check has created the index; after that it is the index's ordinal, the same value
// given to the grid's showFound.
int TDupCheck::foundOrder() const
{
    return found_ ? found_->ordinal() : 0;
}

// ---------------------------------------------------------------------------
// Controls

void TDupCheck::createControls()
{
    setObjectName(QStringLiteral("DupCheck"));
    setWindowTitle(QStringLiteral("Check and Repair Duplicates"));
    // The title bar keeps no system buttons, so the window closes only through Ok or Esc, both of
    // which go through the running check.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    SetupPanel = createSetupPanel();
    GridPanel = createGridPanel();
    // The grid panel stays hidden until a check finds at least one record; SetupPanel occupies the
    // same cell meanwhile.
    GridPanel->hide();

    Gauge1 = makeGauge(this);
    platform::setWhatsThisText(Gauge1, QStringLiteral("Shows how far the check has come"));
    LabelCount = makeLabel(this, "LabelCount", QString());
    platform::setWhatsThisText(LabelCount, QStringLiteral("The number of possible duplicates found"));

    ReturnButton = platform::makeButton(this, "ReturnButton", QStringLiteral("Ok"),
                                   QStringLiteral("Click here to close this window"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to stop the check. The duplicates found so far are shown"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on checking for duplicates"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

QWidget* TDupCheck::createSetupPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SetupPanel"));
    Label2 = makeLabel(panel, "Label2", QStringLiteral("Duplicate Record Check Setup"));
    QFont heading(QStringLiteral("Arial"), 10);
    heading.setBold(true);
    Label2->setFont(heading);
    WhattoCheckLabel = makeLabel(panel, "WhattoCheckLabel", QStringLiteral("What to check:"));

    KindofCheck = new QGroupBox(panel);
    KindofCheck->setObjectName(QStringLiteral("KindofCheck"));
    platform::setWhatsThisText(KindofCheck,
                               QStringLiteral("Choose what makes two records possible duplicates: the same last and "
                                              "first name, the same last name and first initial, or the same "
                                              "street address"));
    // The group is parented to the dialog, not to the box; each button's id is its index, which
    // check() casts straight to DuplicateKind.
    kinds_ = new QButtonGroup(this);
    auto* kindLayout = new QGridLayout(KindofCheck);
    for (int item = 0; item < 3; ++item) {
        auto* button = new QRadioButton(QLatin1String(kKindCaptions[item]), KindofCheck);
        button->setObjectName(QStringLiteral("KindofCheck%1").arg(item));
        kinds_->addButton(button, item);
        // Two columns: items 0 and 1 fill row 0, and item 2 (street) sits alone at row 1, column
        // 0.
        kindLayout->addWidget(button, item / 2, item % 2);  // two columns
    }
    // Checking the first kind here means checkedId is never -1 when check() casts it, since an
    // exclusive group keeps one button checked.
    kinds_->button(0)->setChecked(true);

    AddressCharsLabel = makeLabel(panel, "AddressCharsLabel",
                                  QStringLiteral("Check how many characters of street address (max 30)"));
    AddressChars = new QSpinBox(panel);
    AddressChars->setObjectName(QStringLiteral("AddressChars"));
    // The lower bound of 1 keeps the streetChars passed to checkDuplicates positive.
    AddressChars->setRange(1, kMaxStreetChars);
    AddressChars->setValue(kMaxStreetChars);
    platform::setWhatsThisText(AddressChars,
                               QStringLiteral("How many characters from the start of the street address must be "
                                              "equal for two records to be possible duplicates"));
    platform::enterMovesFocus(AddressChars);
    CheckitButton = platform::makeButton(panel, "CheckitButton", QStringLiteral("&Perform Duplicate Check Now"),
                                    QStringLiteral("Click here to look for possible duplicates in the whole file"));

    auto* chars = new QHBoxLayout;
    chars->addWidget(AddressCharsLabel);
    chars->addWidget(AddressChars);
    chars->addStretch();
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addWidget(WhattoCheckLabel);
    layout->addWidget(KindofCheck);
    layout->addLayout(chars);
    layout->addSpacing(8);
    layout->addWidget(CheckitButton, 0, Qt::AlignLeft);
    layout->addStretch();
    return panel;
}

QWidget* TDupCheck::createGridPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("GridPanel"));
    Label1 = makeLabel(panel, "Label1", QStringLiteral("Click on field to begin editing"));
    NavigatorChkDup = new platform::DbNavigator(panel);
    NavigatorChkDup->setObjectName(QStringLiteral("NavigatorChkDup"));
    NavigatorChkDup->setVisibleButtons(platform::DbNavigator::First | platform::DbNavigator::Prior |
                                       platform::DbNavigator::Next | platform::DbNavigator::Last);
    platform::setWhatsThisText(NavigatorChkDup, QStringLiteral("Moves to the first, previous, next or last record"));
    DeleteButton = platform::makeButton(panel, "DeleteButton", QStringLiteral("&Delete"),
                                   QStringLiteral("Click here to delete the current record"));
    SaveButton = platform::makeButton(panel, "SaveButton", QStringLiteral("S&ave"),
                                 QStringLiteral("Click here to save the changes to the current record"));
    UndoButton = platform::makeButton(panel, "UndoButton", QStringLiteral("&Undo"),
                                 QStringLiteral("Click here to undo the changes to the current record"));
    TagButton = platform::makeButton(panel, "TagButton", QStringLiteral("&Tag"),
                                QStringLiteral("Click here to tag the current record, or to remove its tag"));
    TagAllButton = platform::makeButton(panel, "TagAllButton", QStringLiteral("Tag &All"),
                                   QStringLiteral("Click here to tag every possible duplicate"));
    ChkDupsGrid = new FoundRecordsGrid(book_, panel);
    ChkDupsGrid->setObjectName(QStringLiteral("ChkDupsGrid"));
    platform::setWhatsThisText(ChkDupsGrid,
                               QStringLiteral("The possible duplicates, each group together. Type into a field to "
                                              "change it; double-click the Tagged column to tag a record; Ctrl+Del "
                                              "deletes a record"));

    auto* buttons = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{NavigatorChkDup, DeleteButton, SaveButton, UndoButton,
                                                            TagButton, TagAllButton})
        buttons->addWidget(control);
    buttons->addStretch();
    buttons->addWidget(Label1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(ChkDupsGrid, 1);
    return panel;
}

void TDupCheck::layOutControls()
{
    auto* panels = new QGridLayout;
    panels->addWidget(SetupPanel, 0, 0);
    // Same cell as SetupPanel, so the two panels overlay; showing one and hiding the other
    // switches the window's view.
    panels->addWidget(GridPanel, 0, 0);
    auto* progress = new QHBoxLayout;
    progress->addWidget(Gauge1, 1);
    progress->addWidget(LabelCount, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addLayout(progress);
    layout->addLayout(platform::makeButtonRow({ReturnButton, Cancelbutton, Helpbutton}, MouseHelpButton));
}

void TDupCheck::connectControls()
{
    // Hands the base class the start button together with the two groups of controls it switches
    // while a check runs.
    setRunningControls(CheckitButton, {Helpbutton, MouseHelpButton, ReturnButton}, {Cancelbutton, Gauge1});
    // Called once before the signal is connected, so the street-length controls start hidden for
    // the default last-plus-first kind.
    KindofCheckClick();

    // Re-run on every click so the street-length controls show only for a street check.
    connect(kinds_, &QButtonGroup::idClicked, this, &TDupCheck::KindofCheckClick);
    onClick(CheckitButton, this, &TDupCheck::CheckitButtonClick);
    onClick(DeleteButton, this, &TDupCheck::DeleteButtonClick);
    onClick(SaveButton, this, &TDupCheck::SaveButtonClick);
    onClick(UndoButton, this, &TDupCheck::UndoButtonClick);
    // Tagging is handled entirely by the grid.
    connect(TagButton, &QPushButton::clicked, ChkDupsGrid, &FoundRecordsGrid::toggleTag);
    connect(TagAllButton, &QPushButton::clicked, this,
            [this] { ChkDupsGrid->tagAll(QStringLiteral("Tag all possible duplicates?")); });
    onClick(ReturnButton, this, &TDupCheck::ReturnButtonClick);
    onClick(Cancelbutton, this, &TDupCheck::CancelButtonClick);
    onClick(Helpbutton, this, &TDupCheck::HelpButtonClick);
}

void TDupCheck::KindofCheckClick()
{
    // True only for the street item, whose id matches DuplicateKind::Street.
    const bool street = kinds_->checkedId() == static_cast<int>(DuplicateKind::Street);
    AddressChars->setVisible(street);
    AddressCharsLabel->setVisible(street);
}

// ---------------------------------------------------------------------------
// The check

void TDupCheck::CheckitButtonClick()
{
    // running() stops a nested start while a check is already under way; done_ stops a second
    // check after the first has ended.
    if (running() || done_)
        return;
    // The check runs inside the base class's Running scope, which is left when this method
    // returns.
    Running runningState(*this);
    check();
}

void TDupCheck::check()
{
    // Hidden at once, and shown again only if the index cannot be created, so the user can retry
    // with other settings.
    SetupPanel->hide();
    const auto kind = static_cast<DuplicateKind>(kinds_->checkedId());
    const int streetChars = AddressChars->value();

    platform::DataTable& table = book_.TableQPW();
    const QString path = platform::ProgramDir() + QLatin1String(kDuplicateIndexName);
    // If construction fails, found_ stays empty, done_ stays false and foundOrder keeps returning
    // 0.
    if (platform::failureOf(
            [&] { found_ = std::make_unique<FoundRecordsIndex>(*table.engine(), path, duplicateIndexKey(kind)); })) {
        platform::ShowInformation(QStringLiteral("Unable to create ") + QDir::toNativeSeparators(path));
        SetupPanel->show();
        return;
    }

    Gauge1->setValue(0);
    showCount(0);
    // The pacer carries the cancel flag and the gauge, and it updates the count label through the
    // callback as the check goes on.
    RunPacer pacer(cancel_, Gauge1, [this](int count) { showCount(count); });
    // std::ref makes checkDuplicates work on this pacer itself, so the cancel flag and gauge it
    // holds are the ones the window sees.
    const RunResult result = checkDuplicates(*table.engine(), kind, streetChars, *found_, std::ref(pacer));
    count_ = result.count;
    // With no match the grid stays hidden, and the count label alone reports the result of 0.
    if (count_ > 0)
        showGrid(kind);
    showCount(count_);
    // Set even after a cancel or a failure, so one opening of the window runs one check at most.
    done_ = true;
    // A failure keeps what was found so far; the grid and count above already show those records.
    if (result.failure)
        platform::ShowInformation(QStringLiteral("The check stopped before the end of the file.\r\n\r\n") + *result.failure);
}

void TDupCheck::showGrid(DuplicateKind kind)
{
    // Street matches are easier to compare with STREET placed next to the tag column.
    if (kind == DuplicateKind::Street)
        moveStreetBesideTheTag();
    GridPanel->show();
    ChkDupsGrid->showFound(found_->ordinal());
    NavigatorChkDup->setDataSource(&book_.DataSourceQPW());
}

void TDupCheck::moveStreetBesideTheTag()
{
    // The second column shows the second visible field of the list.
    platform::DataTable& table = book_.TableQPW();
    int visible = 0;
    // Counts only visible fields. With field 0 hidden, field 1 visible, field 2 hidden and field 3
    // visible, STREET moves to index 3. Fewer than two visible fields, or a null street_, leave
    // the list unchanged.
    for (int i = 0; street_ && i < table.fieldCount(); ++i) {
        if (!table.field(i)->isVisible())
            continue;
        if (++visible == 2) {
            table.moveField(street_, i);
            return;
        }
    }
}

void TDupCheck::showCount(int count)
{
    LabelCount->setText(QStringLiteral("Found ") + QString::number(count) + QStringLiteral(" possible duplicates"));
}

void TDupCheck::CancelButtonClick()
{
    // Asks only while a check runs, and only once: after the flag is set, further clicks do
    // nothing.
    if (running() && !cancel_.isCancelled() && askInformationYesNo(kCancelOperationText))
        cancel_.cancel();
}

// ---------------------------------------------------------------------------
// The grid

void TDupCheck::DeleteButtonClick()
{
    ChkDupsGrid->deleteCurrent();
}

void TDupCheck::SaveButtonClick()
{
    ChkDupsGrid->commitEdit();
}

void TDupCheck::UndoButtonClick()
{
    platform::DataTable& table = book_.TableQPW();
    // Undo does something only while the current record is being edited; otherwise the click is
    // ignored.
    if (table.isEditing())
        table.cancel();
}

// ---------------------------------------------------------------------------
// Closing

void TDupCheck::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

void TDupCheck::ReturnButtonClick()
{
    // Ok is refused during a check, and also when the grid cannot commit a pending edit, which
    // keeps the window open with the edit in place.
    if (running() || !ChkDupsGrid->commitEdit())
        return;
    accept();
}

void TDupCheck::reject()
{
    // Esc during a check becomes the cancel question; otherwise it behaves like Ok, with any error
    // shown by runShowingError.
    if (running())
        CancelButtonClick();
    else
        platform::runShowingError([this] { ReturnButtonClick(); });
}

void TDupCheck::done(int result)
{
    // Cleanup runs as the window closes, not only when the object is destroyed later.
    FormDestroy();
    RunningToolDialog::done(result);
}

void TDupCheck::FormDestroy()
{
    // Reached from both done() and the destructor; destroyed_ makes the second call do nothing.
    if (destroyed_)
        return;
    destroyed_ = true;
    // The navigator lets go of the book's data source before the grid releases the index.
    NavigatorChkDup->setDataSource(nullptr);
    ChkDupsGrid->release(found_);
    // The street column goes back where it was, whatever happened before.
    platform::DataTable& table = book_.TableQPW();
    (void)platform::failureOf([&] {
        // Moves STREET only if it is still in the list and is no longer in its first place;
        // failureOf keeps an error here from escaping the cleanup.
        if (street_ && table.indexOf(street_) >= 0 && table.indexOf(street_) != streetPosition_)
            table.moveField(street_, streetPosition_);
    });
}

}  // namespace cleanup
