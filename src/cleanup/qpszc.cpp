/*
 * Compares each record of the book's address table against state and zip ranges read from the
 * city/state/zip table, and lists the questionable records in an editable grid. A third panel lets
 * the user edit that state table. The three panels share one cell and only one is shown at a time:
 * setup before a check, results after it, and the state panel while editing_ is set. A check opens
 * csz_ through openStateTable, reads StateZipRanges, creates a FoundRecordsIndex beside the
 * address table's file and runs checkStateZip with a RunPacer. Each failure goes back to setup
 * through backToSetup. csz_ is opened for each use and closed after it, and closed once more by
 * FormClose, which done() and the destructor call and closed_ guards. addedRow_ holds the record
 * number of a row added with Add until that row is checked and, if still blank, deleted.
 */
#include "cleanup/qpszc.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "app/Beep.h"
#include "platform/ui/DialogHelpers.h"
#include "app/TellOutcome.h"
#include "cleanup/CleanupParts.h"
#include "cleanup/EditingGrid.h"
#include "cleanup/FoundRecordsGrid.h"
#include "cleanup/FoundRecordsIndex.h"
#include "cleanup/StateZipCheck.h"
#include "data/AddressBook.h"
#include "data/RecordEditing.h"
#include "data/SystemTables.h"
#include "platform/dbcontrols/DbNavigator.h"
#include "platform/help/Help.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// Help topic passed to ShowHelpTopic by the Help button.
constexpr int kHelpContext = 1043;
// The two captions of EditStateProvButton, swapped as editing of the state table starts and stops.
const QString kEditCaption = QStringLiteral("Edit State/Province File");
const QString kStopEditingCaption = QStringLiteral("Stop Editing");

// The columns of the state/province grid: field, title, width shown.
struct StateColumn {
    const char* field;
    const char* title;
    int width;
};
constexpr StateColumn kStateColumns[] = {
    {"NAME", "State or Province", 20},
    {"STATE", "Abbreviation", 10},
    {"LOW_ZIP", "Starting Zip/Post", 13},
    {"HIGH_ZIP", "Ending Zip/Post", 13},
};

// Shows only the four moving buttons. DeleteSZButton still triggers this navigator's Delete action
// from code even though that button is not visible.
platform::DbNavigator* makeNavigator(QWidget* parent, const char* name)
{
    auto* navigator = new platform::DbNavigator(parent);
    navigator->setObjectName(QLatin1String(name));
    navigator->setVisibleButtons(platform::DbNavigator::First | platform::DbNavigator::Prior |
                                 platform::DbNavigator::Next | platform::DbNavigator::Last);
    return navigator;
}

}  // namespace

TStateZipCheck::TStateZipCheck(data::AddressBook& book, QWidget* parent) : RunningToolDialog(parent), book_(book)
{
    // Bound before createControls because the state grid and its navigator are attached to
    // cszSource_ there.
    cszSource_.setDataSet(&csz_);
    createControls();
    layOutControls();
    connectControls();
    setMinimumSize(592, 413);
    platform::finishToolDialog(this);
}

TStateZipCheck::~TStateZipCheck()
{
    FormClose();
}

int TStateZipCheck::foundOrder() const
{
    return found_ ? found_->ordinal() : 0;
}

// ---------------------------------------------------------------------------
// Controls

void TStateZipCheck::createControls()
{
    setObjectName(QStringLiteral("StateZipCheck"));
    setWindowTitle(QStringLiteral("Check State and Zip  Codes"));
    // A fixed dialog without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    SetupPanel = createSetupPanel();
    ResultPanel = createResultPanel();
    StateProvPanel = createStateProvPanel();
    // Only the setup panel is visible when the window opens.
    ResultPanel->hide();
    StateProvPanel->hide();

    Gauge1 = makeGauge(this);
    platform::setWhatsThisText(Gauge1, QStringLiteral("Shows how far the check has come"));
    LabelCount = makeLabel(this, "LabelCount", QString());
    platform::setWhatsThisText(LabelCount, QStringLiteral("The number of questionable records found so far"));

    Returnbutton = platform::makeButton(this, "Returnbutton", QStringLiteral("Close"),
                                   QStringLiteral("Click here to close this window"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to stop the check. The records found so far are shown"));
    EditStateProvButton = platform::makeButton(
        this, "EditStateProvButton", kEditCaption,
        QStringLiteral("Click here to edit the State/Province file, or to stop editing it"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on checking states and ZIP codes"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

QWidget* TStateZipCheck::createSetupPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SetupPanel"));
    // The title's doubled ampersand shows as one.
    Label1 = makeLabel(panel, "Label1", QStringLiteral("Check For State/Province  & Zipcode/Postal Code Anomolies"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    CheckBlanks = new QCheckBox(QStringLiteral("Include records with blank State/Province or Zip/Postcode entries?"), panel);
    CheckBlanks->setObjectName(QStringLiteral("CheckBlanks"));
    platform::setWhatsThisText(CheckBlanks, QStringLiteral("Check this box to find the records whose state or ZIP "
                                                           "code is empty as well"));
    CheckitButton = platform::makeButton(panel, "CheckitButton", QStringLiteral("Perform Check Now"),
                                    QStringLiteral("Click here to check every record of the file"));
    Label2 = makeLabel(panel, "Label2",
                       QStringLiteral("A check will be performed by comparing the records in the file against the "
                                      "State/Province file, which contains a list of State/Zip Province/Postcode "
                                      "combinations. This file may be edited or added to by clicking the 'Edit "
                                      "State/Province File' button below."),
                       true);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Label1);
    layout->addSpacing(12);
    layout->addWidget(CheckBlanks);
    layout->addSpacing(12);
    layout->addWidget(CheckitButton, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    layout->addWidget(Label2);
    layout->addStretch();
    return panel;
}

QWidget* TStateZipCheck::createResultPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ResultPanel"));
    NavigatorCreate = makeNavigator(panel, "NavigatorCreate");
    platform::setWhatsThisText(NavigatorCreate, QStringLiteral("Moves to the first, previous, next or last record"));
    EditQButton = platform::makeButton(panel, "EditQButton", QStringLiteral("&Edit"),
                                  QStringLiteral("Click here to edit the current record"));
    SaveQButton = platform::makeButton(panel, "SaveQButton", QStringLiteral("&Save"),
                                  QStringLiteral("Click here to save the changes to the current record"));
    CancelQButton = platform::makeButton(panel, "CancelQButton", QStringLiteral("&Cancel"),
                                    QStringLiteral("Click here to undo the changes to the current record"));
    TagButton = platform::makeButton(panel, "TagButton", QStringLiteral("&Tag"),
                                QStringLiteral("Click here to tag the current record, or to remove its tag"));
    TagAllbutton = platform::makeButton(panel, "TagAllbutton", QStringLiteral("Tag &All"),
                                   QStringLiteral("Click here to tag every record shown"));
    Label6 = makeEditingHint(panel, "Label6");
    ChkStateZip = new FoundRecordsGrid(book_, panel);
    ChkStateZip->setObjectName(QStringLiteral("ChkStateZip"));
    platform::setWhatsThisText(ChkStateZip,
                               QStringLiteral("The records with a questionable state or ZIP code. Type into a field "
                                              "to change it; double-click the Tagged column to tag a record"));
    Label4 = makeLabel(panel, "Label4",
                       QStringLiteral("These records have questionable state/zip or province/postcode combinations. "
                                      "You may edit the contents to make changes. When you are done, press the "
                                      "Close button."),
                       true);

    auto* buttons = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{NavigatorCreate, EditQButton, SaveQButton, CancelQButton,
                                                            TagButton, TagAllbutton})
        buttons->addWidget(control);
    buttons->addStretch();
    buttons->addWidget(Label6);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(ChkStateZip, 1);
    layout->addWidget(Label4);
    return panel;
}

QWidget* TStateZipCheck::createStateProvPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("StateProvPanel"));
    NavigatorStateZip = makeNavigator(panel, "NavigatorStateZip");
    platform::setWhatsThisText(NavigatorStateZip, QStringLiteral("Moves to the first, previous, next or last row"));
    BitBtn1 = platform::makeButton(panel, "BitBtn1", QStringLiteral("Add"), QStringLiteral("Click here to add a row"));
    DeleteSZButton = platform::makeButton(panel, "DeleteSZButton", QStringLiteral("Delete"),
                                     QStringLiteral("Click here to delete the current row"));
    SaveSZButton = platform::makeButton(panel, "SaveSZButton", QStringLiteral("Save"),
                                   QStringLiteral("Click here to save the changes to the current row"));
    CancelSZButton = platform::makeButton(panel, "CancelSZButton", QStringLiteral("Undo"),
                                     QStringLiteral("Click here to undo the changes to the current row"));
    Label5 = makeEditingHint(panel, "Label5");
    StateProvGrid = new EditingGrid(panel);
    StateProvGrid->setObjectName(QStringLiteral("StateProvGrid"));
    // The grid and the navigator share cszSource_, so moving with one moves the other.
    StateProvGrid->setDataSource(&cszSource_);
    platform::setWhatsThisText(StateProvGrid,
                               QStringLiteral("Each state or province with the lowest and highest ZIP or postal "
                                              "code that belongs to it. Type into a field to change it"));
    NavigatorStateZip->setDataSource(&cszSource_);
    Label3 = makeLabel(panel, "Label3",
                       QStringLiteral("Make changes to the State/Province file to best reflect your country"), true);

    auto* buttons = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{NavigatorStateZip, BitBtn1, DeleteSZButton, SaveSZButton,
                                                            CancelSZButton})
        buttons->addWidget(control);
    buttons->addStretch();
    buttons->addWidget(Label5);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(StateProvGrid, 1);
    layout->addWidget(Label3);
    return panel;
}

void TStateZipCheck::layOutControls()
{
    // The three panels share one place; one of them is shown at a time.
    auto* panels = new QGridLayout;
    for (QWidget* panel : {SetupPanel, ResultPanel, StateProvPanel})
        panels->addWidget(panel, 0, 0);

    auto* progress = new QHBoxLayout;
    progress->addWidget(Gauge1, 1);
    progress->addWidget(LabelCount, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addLayout(progress);
    layout->addLayout(
        platform::makeButtonRow({Returnbutton, Cancelbutton, EditStateProvButton, Helpbutton}, MouseHelpButton));
}

void TStateZipCheck::connectControls()
{
    // EditStateProvButton is among the controls switched while a check runs, so the state table
    // cannot be opened for editing during a check.
    setRunningControls(CheckitButton, {Helpbutton, MouseHelpButton, Returnbutton, EditStateProvButton},
                       {Cancelbutton, Gauge1});

    onClick(CheckitButton, this, &TStateZipCheck::CheckitButtonClick);
    onClick(EditStateProvButton, this, &TStateZipCheck::EditStateProvButtonClick);
    onClick(Returnbutton, this, &TStateZipCheck::ReturnbuttonClick);
    onClick(Cancelbutton, this, &TStateZipCheck::CancelbuttonClick);
    onClick(Helpbutton, this, &TStateZipCheck::HelpbuttonClick);
    onClick(EditQButton, this, &TStateZipCheck::EditQButtonClick);
    onClick(SaveQButton, this, &TStateZipCheck::SaveQButtonClick);
    onClick(CancelQButton, this, &TStateZipCheck::CancelQButtonClick);
    connect(TagButton, &QPushButton::clicked, ChkStateZip, &FoundRecordsGrid::toggleTag);
    connect(TagAllbutton, &QPushButton::clicked, this, [this] {
        ChkStateZip->tagAll(QStringLiteral("Tag all records with questionable state or zipcodes?"));
    });
    onClick(BitBtn1, this, &TStateZipCheck::BitBtn1Click);
    onClick(DeleteSZButton, this, &TStateZipCheck::DeleteSZButtonClick);
    onClick(SaveSZButton, this, &TStateZipCheck::SaveSZButtonClick);
    onClick(CancelSZButton, this, &TStateZipCheck::CancelSZButtonClick);
}

// ---------------------------------------------------------------------------
// The check

void TStateZipCheck::CheckitButtonClick()
{
    // editing_ blocks a check while the state panel is open, because check() opens csz_ itself and
    // closes it when done.
    if (running() || done_ || editing_)
        return;
    {
        // The inner braces end the Running scope before the label is hidden.
        Running runningState(*this);
        check();
    }
    // The count was told while the check ran; the grid shows the records now.
    if (done_)
        LabelCount->hide();
}

void TStateZipCheck::check()
{
    SetupPanel->hide();
    // The label is emptied and shown before any step can fail, so a failure leaves it blank rather
    // than showing an old text.
    LabelCount->clear();
    LabelCount->show();
    const bool includeBlanks = CheckBlanks->isChecked();

    // openStateTable has already told the user why it failed.
    if (!openStateTable()) {
        backToSetup();
        return;
    }
    std::optional<StateZipRanges> ranges;
    // The ranges are read while csz_ is open; backToSetup closes it on failure and showResult
    // closes it on success.
    if (platform::failureOf([&] { ranges = StateZipRanges::read(*csz_.engine()); })) {
        platform::ShowInformation(data::systemTableFailureMessage(data::SystemTable::CityStateZip));
        backToSetup();
        return;
    }
    platform::DataTable& table = book_.TableQPW();
    // Unlike the duplicate check, this index file sits in the folder of the address table's own
    // file.
    const QString path = QFileInfo(table.path()).absolutePath() + QLatin1Char('/') + QLatin1String(kStateZipIndexName);
    if (platform::failureOf([&] { found_ = std::make_unique<FoundRecordsIndex>(*table.engine(), path, kStateZipIndexKey); })) {
        platform::ShowInformation(QStringLiteral("Unable to create ") + QDir::toNativeSeparators(path));
        backToSetup();
        return;
    }

    Gauge1->setValue(0);
    showFoundCount(0);
    RunPacer pacer(cancel_, Gauge1, [this](int count) { showFoundCount(count); });
    // ranges holds a value here because a failed read returned above; std::ref passes the pacer
    // itself rather than a copy.
    const RunResult result = checkStateZip(*table.engine(), *ranges, includeBlanks, *found_, std::ref(pacer));
    count_ = result.count;
    // Runs even when nothing was found, so the result panel always appears after a check, with its
    // editing controls disabled when the count is 0.
    showResult();
    showFoundCount(count_);
    done_ = true;
    if (result.failure)
        platform::ShowInformation(QStringLiteral("The check stopped before the end of the file.\r\n\r\n") + *result.failure);
}

// Drops any index already made and closes csz_. done_ stays false, so the user can change the
// setup and start again.
void TStateZipCheck::backToSetup()
{
    found_.reset();
    csz_.close();
    SetupPanel->show();
}

void TStateZipCheck::showResult()
{
    ResultPanel->show();
    ChkStateZip->showFound(found_->ordinal());
    NavigatorCreate->setDataSource(&book_.DataSourceQPW());
    // The state table is not needed once the check has finished.
    csz_.close();
    // Nothing found: nothing to edit or tag.
    const bool any = count_ > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{EditQButton, SaveQButton, CancelQButton, TagButton, TagAllbutton})
        control->setEnabled(any);
    // With no records, the grid cannot be typed into either.
    ChkStateZip->setReadOnly(!any);
}

void TStateZipCheck::showFoundCount(int count)
{
    LabelCount->setText(QStringLiteral("Found ") + QString::number(count) +
                        QStringLiteral(" records with questionable state or zipcodes"));
}

void TStateZipCheck::CancelbuttonClick()
{
    // Asks only while a check runs, and only until the flag is set.
    if (running() && !cancel_.isCancelled() && askInformationYesNo(kCancelOperationText))
        cancel_.cancel();
}

// ---------------------------------------------------------------------------
// The result grid

void TStateZipCheck::EditQButtonClick()
{
    platform::DataTable& table = book_.TableQPW();
    // A click while a record is already being edited does nothing; with no current record the user
    // hears a beep instead of starting an edit.
    if (table.isEditing())
        return;
    if (!data::hasCurrentRecord(table)) {
        app::beep();
        return;
    }
    table.edit();
}

void TStateZipCheck::SaveQButtonClick()
{
    ChkStateZip->commitEdit();
}

void TStateZipCheck::CancelQButtonClick()
{
    platform::DataTable& table = book_.TableQPW();
    if (table.isEditing())
        table.cancel();
}

// ---------------------------------------------------------------------------
// The state/province table

bool TStateZipCheck::openStateTable()
{
    const data::Outcome opened = data::OpenCityStateZipTable(csz_);
    // A failed open returns false here.
    if (!app::tellOutcome(opened))
        return false;
    // Without its tag the table cannot be looked up: it counts as not opened.
    if (csz_.engine()->tagOrdinal("STATE") == 0) {
        csz_.close();
        platform::ShowInformation(data::systemTableFailureMessage(data::SystemTable::CityStateZip));
        return false;
    }
    // Gives each of the four columns its title and width before the table is shown or read.
    for (const StateColumn& column : kStateColumns) {
        platform::DataField* field = csz_.fieldByName(QLatin1String(column.field));
        field->setDisplayLabel(QLatin1String(column.title));
        field->setDisplayWidth(column.width);
    }
    // Orders the rows by STATE, resyncs the data set to that order and starts at the first row,
    // for both the grid and the range reading.
    csz_.engine()->setOrder("STATE");
    csz_.resync();
    csz_.first();
    return true;
}

void TStateZipCheck::EditStateProvButtonClick()
{
    if (running())
        return;
    // Before a check, the panel to hide and later restore is setup; after a check it is the
    // results. done_ cannot change while editing, because a check cannot start then.
    QWidget* otherPanel = done_ ? ResultPanel : SetupPanel;
    if (!editing_) {
        // A pending edit in the result grid must be committed first; if the commit is refused,
        // nothing switches.
        if (!ChkStateZip->commitEdit())
            return;
        if (!openStateTable()) {
            csz_.close();
            platform::ShowInformation(QStringLiteral("Unable to open CSZ.DBF"));
            return;
        }
        otherPanel->hide();
        // Cancel stays disabled for as long as the state panel is open.
        Cancelbutton->setEnabled(false);
        editing_ = true;
        EditStateProvButton->setText(kStopEditingCaption);
        StateProvPanel->show();
        return;
    }
    // Stopping needs any row edit committed and a blank added row removed; a refused commit keeps
    // the panel open.
    if (!finishStateTableEdit())
        return;
    // The table is closed on leaving, and reopened by openStateTable the next time editing starts.
    csz_.close();
    StateProvPanel->hide();
    editing_ = false;
    EditStateProvButton->setText(kEditCaption);
    Cancelbutton->setEnabled(true);
    otherPanel->show();
}

void TStateZipCheck::BitBtn1Click()
{
    // The pending edit is finished first so any earlier blank added row is dropped, because
    // addedRow_ tracks only one row.
    if (!finishStateTableEdit())
        return;
    // The new row is written at once, blank (it sorts first), and edited:
    // Undo, or leaving it blank, takes it away again.
    csz_.append();
    csz_.post();
    // Kept so that Undo, Save, stop editing or Close can find this row again and delete it if it
    // is still blank.
    addedRow_ = csz_.recNo();
    csz_.edit();
    StateProvGrid->setFocus();
}

void TStateZipCheck::DeleteSZButtonClick()
{
    if (!StateProvGrid->commitEdit())
        return;
    // If the deleted row was the added one and the current record has moved off it, addedRow_ is
    // cleared. For example, with addedRow_ 12 and row 12 current, a delete that lands on another
    // row sets it to 0. If the record number does not change, the delete did not happen and the
    // mark is kept.
    const uint32_t recno = csz_.recNo();
    NavigatorStateZip->clickButton(platform::DbNavigator::Delete);
    if (recno == addedRow_ && csz_.recNo() != recno)
        addedRow_ = 0;
}

void TStateZipCheck::SaveSZButtonClick()
{
    finishStateTableEdit();
}

void TStateZipCheck::CancelSZButtonClick()
{
    // The cancel drops only the unsaved values; the added row was already posted blank, so
    // dropBlankAddedRow then deletes it.
    if (csz_.isEditing())
        csz_.cancel();
    dropBlankAddedRow();
}

bool TStateZipCheck::finishStateTableEdit()
{
    // With csz_ closed there is nothing to finish, which lets Close succeed when the state table
    // was never opened.
    if (!csz_.isActive())
        return true;
    if (!StateProvGrid->commitEdit())
        return false;
    dropBlankAddedRow();
    return true;
}

void TStateZipCheck::dropBlankAddedRow()
{
    // Does nothing while a row is still being edited, so addedRow_ is kept until the edit ends.
    if (addedRow_ == 0 || !csz_.isActive() || csz_.isEditing())
        return;
    // The mark is cleared before the row is checked, so each added row is checked at most once,
    // blank or not, and even if it cannot be reached.
    const uint32_t recno = std::exchange(addedRow_, 0);
    const uint32_t shown = csz_.recNo();
    if (!csz_.goTo(recno))
        return;
    bool blank = true;
    // The row is blank only if all four fields are empty. One filled field keeps the row, and the
    // cursor goes back to the row that was current.
    for (const StateColumn& column : kStateColumns)
        blank = blank && csz_.fieldByName(QLatin1String(column.field))->asString().isEmpty();
    if (blank)
        csz_.deleteRecord();
    else
        csz_.goTo(shown);
}

// ---------------------------------------------------------------------------
// Closing

void TStateZipCheck::HelpbuttonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

void TStateZipCheck::ReturnbuttonClick()
{
    if (running())
        return;
    // The result grid is committed first. If it refuses, the state table is left as it is and the
    // window stays open.
    if (!ChkStateZip->commitEdit() || !finishStateTableEdit())
        return;
    accept();
}

void TStateZipCheck::reject()
{
    // Esc during a check becomes the cancel question; otherwise it behaves like Close, with any
    // error shown by runShowingError.
    if (running())
        CancelbuttonClick();
    else
        platform::runShowingError([this] { ReturnbuttonClick(); });
}

void TStateZipCheck::done(int result)
{
    // Cleanup runs as the window closes, not only when the object is destroyed later.
    FormClose();
    RunningToolDialog::done(result);
}

void TStateZipCheck::FormClose()
{
    // Reached from both done() and the destructor; closed_ makes the second call do nothing.
    if (closed_)
        return;
    closed_ = true;
    // Whatever fails here, the next step is still done: the temporary index
    // never outlives the window.
    (void)platform::failureOf([this] { csz_.close(); });
    NavigatorCreate->setDataSource(nullptr);
    // The index goes back to the grid last, after the navigator has let go of the book's data
    // source.
    ChkStateZip->release(found_);
}

}  // namespace cleanup
