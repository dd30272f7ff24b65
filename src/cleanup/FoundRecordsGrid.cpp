#include "cleanup/FoundRecordsGrid.h"

#include <QKeyEvent>

#include "app/Beep.h"
#include "app/TTagAllRecords.h"
#include "app/TellOutcome.h"
#include "cleanup/CleanupParts.h"
#include "cleanup/FoundRecordsIndex.h"
#include "data/AddressBook.h"
#include "data/RecordEditing.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/db/DataTableModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"

namespace cleanup {

FoundRecordsGrid::FoundRecordsGrid(data::AddressBook& book, QWidget* parent) : EditingGrid(parent), book_(book)
{
    connect(this, &QAbstractItemView::doubleClicked, this, &FoundRecordsGrid::doubleClickedCell);
}

// The display, if still given back, is held again.
FoundRecordsGrid::~FoundRecordsGrid() = default;

void FoundRecordsGrid::showFound(int ordinal)
{
    platform::DataTable& table = book_.TableQPW();
    table.engine()->setOrder(ordinal);
    table.resync();
    setDataSource(&book_.DataSourceQPW());
    display_ = std::make_unique<DisplayResumed>(table);
    table.first();
}

void FoundRecordsGrid::release(std::unique_ptr<FoundRecordsIndex>& found)
{
    setDataSource(nullptr);
    display_.reset();
    if (!found)
        return;
    // Each step is done whatever the one before did: the index never
    // outlives its window.
    platform::DataTable& table = book_.TableQPW();
    (void)platform::failureOf([&] {
        if (table.isEditing())
            table.cancel();
    });
    found.reset();
    (void)platform::failureOf([&] {
        if (table.isActive())
            table.resync();
    });
}

void FoundRecordsGrid::doubleClickedCell(const QModelIndex& index)
{
    const platform::DataField* field = tableModel() ? tableModel()->fieldAt(index.column()) : nullptr;
    if (field && field->fieldName() == QLatin1String("Tagged"))
        toggleTag();
}

void FoundRecordsGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        deleteCurrent();
        return;
    }
    EditingGrid::keyPressEvent(event);
}

void FoundRecordsGrid::toggleTag()
{
    platform::DataTable& table = book_.TableQPW();
    platform::runShowingError([&] {
        if (!data::toggleTag(table, book_.GlobalTagId()))
            app::beep();
    });
}

void FoundRecordsGrid::tagAll(const QString& question)
{
    if (!platform::AskYesNo(question, QStringLiteral("TAG ALL")) || !commitEdit())
        return;
    app::ShowTagAll(window(), book_.TableQPW(), book_.GlobalTagId());
}

void FoundRecordsGrid::deleteCurrent()
{
    platform::DataTable& table = book_.TableQPW();
    if (!data::hasCurrentRecord(table)) {
        app::beep();
        return;
    }
    // The record the question is about; the question's own event loop, or
    // anything queued, must not make another one the one deleted.
    const uint32_t recno = table.recNo();
    if (!askInformationYesNo(QStringLiteral("Delete this record?")))
        return;
    platform::runShowingError([&] {
        // An edit of the record (the only one a table editing can be on) goes with it.
        if (table.isEditing())
            table.cancel();
        if (table.goTo(recno))
            app::tellOutcome(data::DeleteCurrentRecord(table));
    });
}

}  // namespace cleanup
