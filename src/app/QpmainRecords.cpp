// TAddressMain: record editing (Add, Save, Delete, Clone, the date), the
// sort orders, the search box, the browse grid, tags and memo search.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "app/AddRecord.h"
#include "app/Beep.h"
#include "app/Qpmain.h"
#include "app/TAddressBrowseForm.h"
#include "app/TDateSelector.h"
#include "app/TQPWSearching.h"
#include "app/TSearchBox.h"
#include "app/TellOutcome.h"
#include "data/MemoSearch.h"
#include "data/RecordEditing.h"
#include "data/SortOrders.h"
#include "data/TagId.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbCheckBox.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UserInterface.h"

namespace app {

// ---------------------------------------------------------------------------
// Add, Save, Cancel, Delete, Clone, the date

void TAddressMain::AddButtonClick()
{
    // addNewRecord gives the object name of the control that should take focus, or nothing when no
    // record was added, in which case buttons, focus and skip fields are left as they were.
    AddressTabs->setCurrentIndex(0);
    // The memo control shows the new record's empty memo by itself; clearing
    // it by hand would start an edit of the record shown.
    const std::optional<QString> focus = addNewRecord(*TableQPW_, preferences_.adding, {}, this);
    if (!focus)
        return;
    SetButtons();
    // The control is looked up by object name among Card's children; when no child has that name
    // the focus stays where it is.
    if (auto* control = Card->findChild<QWidget*>(*focus))
        control->setFocus();
    SetSkipFields(Card, preferences_.adding, true);
}

void TAddressMain::SaveButtonClick()
{
    // Saving does anything only while a record is being edited, so clicking Save on a record shown
    // unedited posts nothing.
    if (!TableQPW_->isEditing())
        return;
    // The memo is written back only when its saved form differs from the field, so an unchanged
    // memo leaves the field's value untouched.
    const QString memo = data::memoTextForSave(Memo->toPlainText());
    platform::DataField* field = TableQPW_->fieldByName(QStringLiteral("MEMO"));
    if (field->asString() != memo)
        field->setAsString(memo);
    TableQPW_->post();
    // The saved record may no longer match the filter; when the filtered set is left empty,
    // ApplyFilter runs again (a filter that matches nothing removes itself).
    if (TableQPW_->queryCount() == 0)
        ApplyFilter();
}

void TAddressMain::DeleteButtonClick()
{
    // Without a current record there is nothing to delete, so the user only hears a beep.
    if (!hasCurrentRecord()) {
        beep();
        return;
    }
    if (platform::AskYesNo(QStringLiteral("Delete this record?"), QStringLiteral("DELETE")))
        tellOutcome(data::DeleteCurrentRecord(*TableQPW_));
    // This empty-set check runs whether the user answered Yes or No.
    if (TableQPW_->queryCount() == 0)
        ApplyFilter();
}

void TAddressMain::mnuCloneClick()
{
    if (!hasCurrentRecord()) {
        beep();
        return;
    }
    if (!platform::AskYesNo(QStringLiteral("Clone this record?"), QStringLiteral("Clone")))
        return;
    {
        // The busy cursor's scope ends before the message box, so the message shows with the
        // normal cursor.
        platform::BusyCursor busy;
        // Query, record and order are all left unrestored, so the current record afterwards is
        // whatever cloneCurrentRecord left, which the message then reports as the copy.
        runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                      .restoreOrder = false},
                     [this] { data::cloneCurrentRecord(*TableQPW_); });
    }
    platform::ShowInformation(QStringLiteral("Clone completed. Current record is an exact copy"));
}

void TAddressMain::DateLabelClick()
{
    chooseRecordDate(*TableQPW_, this);
}

// ---------------------------------------------------------------------------
// Sort orders and search

void TAddressMain::createSortMenu()
{
    // A QActionGroup is exclusive by default, so checking one sort item unchecks the one checked
    // before.
    auto* group = new QActionGroup(this);
    for (const data::SortOrder& order : data::kSortOrders) {
        QAction* item = SortMenu->addAction(QString::fromLatin1(order.caption));
        item->setObjectName(QStringLiteral("mnuSort") + QString::fromLatin1(order.tag));
        item->setCheckable(true);
        group->addAction(item);
        // Each item's click reaches SetMenuOrder through runCommand, as do the tag toggles below.
        connect(item, &QAction::triggered, this, [this, item] { runCommand([this, item] { SetMenuOrder(item); }); });
    }
}

void TAddressMain::SetMenuOrder(const QAction* item)
{
    SetOrderTo(data::orderNameOfCaption(item->text()));
}

void TAddressMain::SetOrderTo(const QString& name)
{
    // An unknown name leaves the table's order as it was, but the status text and the check marks
    // are still updated for it.
    if (const data::SortOrder* order = data::sortOrderNamed(name))
        SetCurrentOrder(QString::fromLatin1(order->tag));
    SortStatus->setText(data::sortStatusText(name));
    for (QAction* item : SortMenu->actions())
        item->setChecked(data::captionShowsOrder(item->text(), name));
}

QString TAddressMain::currentOrderName() const
{
    // The current order is read back from whichever menu item is checked; with none checked the
    // name is empty.
    for (const QAction* item : SortMenu->actions())
        if (item->isChecked())
            return data::orderNameOfCaption(item->text());
    return QString();
}

void TAddressMain::SearchButtonClick()
{
    // The search box gets the current order name and may switch the order through SetOrderTo,
    // which also updates the menu and the status text.
    searchWithBox(*TableQPW_, currentOrderName(), [this](const QString& name) { SetOrderTo(name); }, this);
}

void TAddressMain::BrowseButtonClick()
{
    browseAddresses(*DataSourceQPW_, [this] { runCommand([this] { ToggleTag(); }); }, this);
}

// ---------------------------------------------------------------------------
// Tags

void TAddressMain::ToggleTag()
{
    // Tagging needs either a current record or a record being edited; otherwise the user only
    // hears a beep.
    if (!hasCurrentRecord() && !TableQPW_->isEditing()) {
        beep();
        return;
    }
    const bool wasEditing = TableQPW_->isEditing();
    // Table events are switched off only when no edit is under way; an edit in progress keeps them
    // on.
    if (!wasEditing)
        TableEventsEnabled_ = false;
    // The events come back on whatever the tagging did.
    const auto eventsBack = qScopeGuard([this, wasEditing] {
        if (!wasEditing)
            TableEventsEnabled_ = true;
    });
    data::toggleTag(*TableQPW_, GlobalTagId_);
    // Tagging can take the record out of a tagged-only filter; an emptied set runs ApplyFilter
    // again.
    if (TableQPW_->queryCount() == 0)
        ApplyFilter();
}

void TAddressMain::ClearTags1Click()
{
    // A new tag id replaces the current one and is saved; the filter is then rebuilt, since the
    // query string is built from this tag id.
    GlobalTagId_ = data::NewTagId(GlobalTagId_);
    data::SaveTagPref(GlobalTagId_);
    ApplyFilter();
    // The refresh runs only when the table is open.
    if (TableQPW_->isActive())
        TableQPW_->refresh();
}

bool TAddressMain::taggedBoxEvent(QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    // Only a left press or the Space key is taken; returning false lets every other event go on as
    // usual.
    if (!press && !space)
        return false;
    runCommand([this] { ToggleTag(); });
    // Returning true tells the caller the event was handled, so the tag change comes only from
    // ToggleTag.
    return true;
}

// ---------------------------------------------------------------------------
// Memo search

void TAddressMain::SearchMemoButtonClick()
{
    platform::TextInputRequest request;
    request.title = QStringLiteral("Memo Search");
    request.prompt = QStringLiteral("Search For");
    request.maxLength = data::kMemoSearchTextLength;
    const std::optional<QString> text = platform::UserInterface::current().getText(request);
    if (!text)
        return;
    MemoMatchFound_ = false;
    MemoSearchText_ = *text;
    // true starts a new search; the Next button passes false and reuses the stored text.
    MemoMatchFound_ = FindTextInMemo(*TableQPW_, MemoSearchText_, true, this);
    // The Next button is shown only after a match, and hidden again once a search finds none.
    setShown(SearchMemoNextButton, MemoMatchFound_);
}

void TAddressMain::SearchMemoNextButtonClick()
{
    MemoMatchFound_ = FindTextInMemo(*TableQPW_, MemoSearchText_, false, this);
    setShown(SearchMemoNextButton, MemoMatchFound_);
}

}  // namespace app
