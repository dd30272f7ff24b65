// TAddressMain: the enabling rules (SetButtons), the status line, the table
// events, the calculated fields, the keyboard and the "What's this?" texts.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "app/Qpmain.h"
#include "app/AddRecord.h"
#include "data/AddressCalcFields.h"
#include "data/SortOrders.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbCheckBox.h"
#include "platform/dbcontrols/DbEdit.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace app {

// ---------------------------------------------------------------------------
// Enabling rules

void TAddressMain::SetButtons()
{
    // Everything below follows from these four flags. browse means an open table, no edit in
    // progress and a current record. For example, an open but empty view gives browse false:
    // navigation, search and the print and utility menus are disabled, while Add stays enabled.
    const bool active = TableQPW_->isActive();
    const bool editing = active && TableQPW_->isEditing();
    const bool current = hasCurrentRecord();
    const bool browse = active && !editing && current;
    const bool filtered = !filter_.FilterExpression.isEmpty();
    // Editing_ keeps the table's edit state as of the last SetButtons call. FormKeyDown and
    // eventFilter read Editing_ instead of asking the table, so this method has to run after every
    // change of edit state.
    Editing_ = editing;

    // The Edit menu and each of its actions follow only whether the table is open, whether or not
    // an edit is in progress.
    EditMenu->setEnabled(active);
    for (QAction* action : EditMenu->actions())
        action->setEnabled(active);
    mnuRebuildIndexes->setEnabled(active);
    mnuImportAscii->setEnabled(active);
    mnuImportDbf->setEnabled(active);

    // Add and the Record menu need no current record, so an empty file can still get its first
    // record.
    AddButton->setEnabled(active && !editing);
    RecordMenu->setEnabled(active && !editing);

    for (QWidget* control : std::initializer_list<QWidget*>{SearchButton, EditButton, DeleteButton, BrowseButton,
                                                            RecordFirst, RecordPrev, RecordNext, RecordLast,
                                                            LabelsButton, LettersButton, Envelopesbutton,
                                                            ReportsButton})
        control->setEnabled(browse);
    for (QAction* action : {mnuExport, mnuClone})
        action->setEnabled(browse);
    for (QMenu* menu : {SortMenu, PrintMenu, UtilitiesMenu})
        menu->setEnabled(browse);
    // These go through setShown rather than setVisible, so a button in hiddenUntilBuilt_ stays
    // hidden even when browse is true.
    for (QWidget* button : std::initializer_list<QWidget*>{DialButton, DialButton2, SearchMemoButton})
        setShown(button, browse);

    setShown(ClearfilterButton, filtered);
    mnuSaveFilter->setEnabled(filtered);
    mnuClearFilter->setEnabled(filtered);
    mnuTagAllFilterMatches->setEnabled(filtered);
    // While a filter is set, Filter stays enabled even with no current record, so a filter that
    // matches nothing can still be changed.
    FilterButton->setEnabled(filtered || browse);
    // This reads the state mnuClearFilter was given above, so it must stay after that line.
    ClearfilterButton->setEnabled(mnuClearFilter->isEnabled() && !editing);

    // The menu items copy their buttons' enabled state, so these lines must follow the lines that
    // set the buttons.
    mnuBrowse->setEnabled(BrowseButton->isEnabled());
    mnuSearch->setEnabled(SearchButton->isEnabled());
    mnuSetFilter->setEnabled(FilterButton->isEnabled());
    mnuAdd->setEnabled(AddButton->isEnabled());
    mnuEdit->setEnabled(EditButton->isEnabled());
    mnuDelete->setEnabled(DeleteButton->isEnabled());
    ToClipboard1->setEnabled(browse);
    // The date button needs only a current record, so it stays enabled during an edit.
    DateLabel->setEnabled(current);

    // The bottom bar swaps sets: Save and Cancel appear only during an edit, and Add, Edit, Delete
    // and Exit only outside one.
    for (QPushButton* button : {SaveButton, CancelButton}) {
        setShown(button, editing);
        button->setEnabled(editing);
    }
    for (QPushButton* button : {AddButton, EditButton, DeleteButton, Exitbutton})
        setShown(button, !editing);
    FileMenu->setEnabled(!editing);
    mnuExit->setEnabled(!editing);
    if (editing)
        SearchMemoNextButton->hide();

    // When an edit starts from a toolbar button or a menu, focus moves to the last-name field.
    // Focus already in a line edit or plain text edit of this window is left where it is.
    if (editing && !isDataEntryControl(focusWidget()))
        Last->setFocus();
    UpdateFilterStatus();
}

void TAddressMain::setShown(QWidget* control, bool shown)
{
    // A control listed in hiddenUntilBuilt_ stays hidden even when shown is true.
    control->setVisible(shown && !hiddenUntilBuilt_.contains(control));
}

bool TAddressMain::isDataEntryControl(const QWidget* control) const
{
    // A null control, or a control in another window such as a dialog, does not count.
    return control && control->window() == this &&
           (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control));
}

void TAddressMain::UpdateFilterStatus()
{
    if (!TableQPW_->isActive()) {
        FilterStatus->hide();
        return;
    }
    FilterStatus->show();
    // The count of a view that cannot be read is shown as none.
    const uint32_t count = platform::valueOr([this] { return TableQPW_->queryCount(); }, 0u);
    // With a filter and 0 matches this reads "0 filter matches". With no filter it reads "12
    // records (no filter)" for 12 records, or "No records" for 0.
    if (!filter_.FilterExpression.isEmpty())
        FilterStatus->setText(QString::number(count) + QStringLiteral(" filter matches"));
    else if (count > 0)
        FilterStatus->setText(QString::number(count) + QStringLiteral(" records (no filter)"));
    else
        FilterStatus->setText(QStringLiteral("No records"));
}

// The name is stored even while the table is closed. The table's order is changed only when the
// table is active.
void TAddressMain::SetCurrentOrder(const QString& tagName)
{
    // An order that cannot be selected leaves the one in use.
    CurrentOrder_ = tagName;
    if (TableQPW_->isActive())
        data::setTableOrder(*TableQPW_, tagName);
}

void TAddressMain::SetExtraFields(bool visible)
{
    data::setExtraFieldsVisible(*TableQPW_, visible);
}

// ---------------------------------------------------------------------------
// Table events

void TAddressMain::connectTable()
{
    // While TableEventsEnabled_ is off, an insert changes neither the buttons nor the focus.
    // Otherwise a new record starts at the last-name field.
    connect(TableQPW_, &platform::DataTable::afterInsert, this, [this] {
        if (!TableEventsEnabled_)
            return;
        platform::runShowingError([this] { SetButtons(); });
        Last->setFocus();
    });
    connect(TableQPW_, &platform::DataTable::afterEdit, this, [this] {
        if (TableEventsEnabled_)
            platform::runShowingError([this] { SetButtons(); });
    });
    connect(TableQPW_, &platform::DataTable::afterPost, this, [this] {
        if (TableEventsEnabled_)
            platform::runShowingError([this] { SetButtons(); });
        // The skip fields are reset after every post, whether or not table events are enabled.
        SetSkipFields(Card, preferences_.adding, false);
    });
    // Cancel does not check TableEventsEnabled_: SetButtons runs after every cancel.
    connect(TableQPW_, &platform::DataTable::afterCancel, this, [this] {
        platform::runShowingError([this] { SetButtons(); });
        SetSkipFields(Card, preferences_.adding, false);
    });
    connect(DataSourceQPW_, &platform::DataSource::dataChanged, this, [this](platform::DataField* field) {
        // Only a change that names no field (null) is handled here. A change to a single field
        // while the user types does not reach DataSourceQPWDataChange.
        if (!field)
            platform::runShowingError([this] { DataSourceQPWDataChange(); });
    });
}

void TAddressMain::DataSourceQPWDataChange()
{
    // The memo control loads the record's memo itself and starts an edit
    // only when the user types into it.
    MemoTracking_ = true;
    UpdateFilterStatus();
}

// ---------------------------------------------------------------------------
// Keyboard

bool TAddressMain::eventFilter(QObject* watched, QEvent* event)
{
    // Every event for the tag box goes to taggedBoxEvent, and its return value decides whether Qt
    // still delivers the event.
    if (watched == Tagged)
        return taggedBoxEvent(event);
    // isCardEditor leaves out the date field, so a double click there does not start an edit.
    // Returning false lets the click still reach the control.
    if (event->type() == QEvent::MouseButtonDblClick && isCardEditor(watched)) {
        // A double click on a field starts editing, as Edit does.
        if (!Editing_ && EditButton->isEnabled())
            runCommand([this] { EditButtonClick(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // Every key of this window comes here first, once: to the control that
    // has the focus (or to the window when none has).
    if (target->window() != this || QApplication::activeModalWidget())
        return false;
    // A key is handled once, by the focused control or by the window when nothing has focus.
    // Copies of the key that pass through other widgets are ignored, and so is every key while a
    // modal window is open.
    if (target != focusWidget() && !(target == this && !focusWidget()))
        return false;
    // A true result from FormKeyDown consumes the key, so the control never sees it.
    return FormKeyDown(target, static_cast<QKeyEvent*>(event));
}

bool TAddressMain::isCardEditor(const QObject* object) const
{
    // The memo is matched through its viewport().
    if (object == Memo->viewport())
        return true;
    for (const auto& [name, control] : fieldControls_)
        if (object == control && control != Date)
            return true;
    return false;
}

bool TAddressMain::FormKeyDown(QWidget* target, QKeyEvent* key)
{
    // While no file is open, every key passes through unhandled.
    if (!TableQPW_->isActive())
        return false;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool alt = key->modifiers() & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt is tested before Ctrl, so Ctrl+Alt+Enter saves and offers another record. A plain
        // Enter passes through to the control.
        if (Editing_ && alt) {
            runCommand([this] { SaveAndOfferAnother(); });
            return true;
        }
        if (Editing_ && ctrl) {
            runCommand([this] { SaveButtonClick(); });
            return true;
        }
        return false;
    // During an edit, Page Down asks whether to save. Answering no keeps the edit and the record.
    // Ctrl+Page Down goes to the last record. Page Down is consumed in every case.
    case Qt::Key_PageDown:
        if (!Editing_)
            runCommand([this, ctrl] { ctrl ? RecordLastClick() : RecordNextClick(); });
        else if (platform::AskYesNo(QStringLiteral("Save changes?"), QStringLiteral("Save")))
            runCommand([this] { SaveButtonClick(); });
        return true;
    // During an edit, Page Up is swallowed and nothing happens.
    case Qt::Key_PageUp:
        if (!Editing_)
            runCommand([this, ctrl] { ctrl ? RecordFirstClick() : RecordPrevClick(); });
        return true;
    case Qt::Key_Escape:
        if (!Editing_)
            return false;
        // In the memo, Escape cancels without asking whenever Cancel is enabled. In any other
        // control it asks first. Outside an edit, Escape passes through.
        if (target == Memo ? CancelButton->isEnabled()
                           : platform::AskYesNo(QStringLiteral("Cancel changes?"), QStringLiteral("Cancel")))
            runCommand([this] { CancelButtonClick(); });
        return true;
    default:
        return false;
    }
}

void TAddressMain::SaveAndOfferAnother()
{
    SaveButtonClick();
    // This asks the table rather than Editing_, so another record is offered only when the save
    // really ended the edit.
    if (!TableQPW_->isEditing() &&
        platform::AskYesNo(QStringLiteral("Add another record?"), QStringLiteral("Add")))
        AddButtonClick();
}

// ---------------------------------------------------------------------------
// "What's this?"

void TAddressMain::setHelpTexts()
{
    struct HelpText {
        const char* control;
        const char* text;
    };
    // The controls are found by object name, and each text becomes the "What's this?" help of that
    // control.
    static const HelpText texts[] = {
        {"Last", "The person's last (family) name. The Last Name sort order and the duplicate check use it."},
        {"First", "The person's first (given) name."},
        {"Middle", "The middle initial: one letter, always in capitals."},
        {"Prefix", "A form of address printed before the name, such as Mr., Ms. or Dr."},
        {"Title", "The person's job title."},
        {"Org", "The organisation or company."},
        {"Street", "The first line of the street address."},
        {"Street2", "The second line of the street address (suite, floor, building)."},
        {"City", "The city, town or village."},
        {"State", "The state or province, for instance MA or Ontario."},
        {"Zip", "The ZIP or postal code. Labels sort and presort by it."},
        {"Country", "The country; leave it empty for domestic mail."},
        {"Phone", "The first telephone number."},
        {"Phone2", "A second telephone number."},
        {"Fax", "The fax number."},
        {"Email", "The e-mail address."},
        {"Codes", "Your own codes for this record, for example letters that mark groups. A filter with $C "
                  "finds every record whose codes contain C."},
        {"User1", "A comment of your own."},
        {"User2", "A second comment of your own."},
        {"Date", "A date of your own choosing, such as the last contact. Set it with the Date button."},
        {"DateLabel", "Opens a calendar to pick the record's date, or to clear it."},
        {"Tagged", "Ticked when the record is tagged. Click it to tag or untag the record; a filter can then "
                   "show only the tagged records."},
        {"Memo", "Free notes about this record, as long as you like."},
        {"SearchMemoButton", "Finds the records whose memo contains a text."},
        {"SearchMemoNextButton", "Finds the next record whose memo contains the text."},
        {"DialButton", "Dials the first phone number."},
        {"DialButton2", "Dials the second phone number."},
        {"RecordFirst", "Goes to the first record (Ctrl+Up)."},
        {"RecordPrev", "Goes to the previous record (Ctrl+Left or Page Up)."},
        {"RecordNext", "Goes to the next record (Ctrl+Right or Page Down)."},
        {"RecordLast", "Goes to the last record (Ctrl+Down)."},
        {"SaveButton", "Saves the changes to this record (Ctrl+Enter)."},
        {"CancelButton", "Throws away the changes to this record (Escape)."},
        {"AddButton", "Adds a new record."},
        {"EditButton", "Starts changing the record shown. Typing into a field does the same."},
        {"DeleteButton", "Deletes the record shown, after asking."},
        {"Exitbutton", "Closes Quillpost."},
        {"ClearfilterButton", "Removes the filter, so that every record is shown again."},
        {"LabelsButton", "Prints or designs labels (Ctrl+L)."},
        {"LettersButton", "Prints or designs form letters (Ctrl+T)."},
        {"Envelopesbutton", "Prints or designs envelopes (Ctrl+E)."},
        {"ReportsButton", "Prints or designs reports (Ctrl+R)."},
        {"BrowseButton", "Shows the records as a table (Ctrl+B)."},
        {"SearchButton", "Finds a record by the beginning of a value (Ctrl+S)."},
        {"FilterButton", "Shows only the records that match what you type, field by field (Ctrl+F)."},
        {"SortStatus", "The order in which the records are shown."},
        {"FilterStatus", "How many records are shown, and whether a filter is in effect."},
    };
    // A name that matches no child is skipped without notice, so renaming a control silently drops
    // its help text.
    for (const HelpText& help : texts)
        if (auto* control = findChild<QWidget*>(QLatin1String(help.control)))
            platform::setWhatsThisText(control, QString::fromUtf8(help.text));
}

}  // namespace app
