/*
 * Shows the DBF fields against the address fields in a MatchGrid, above a read-only browser of the
 * source's first records. The grid is built from labelsOf(targets), so a grid row is an index into
 * targets_. The constructor loads an incoming match into the grid, and match() reads it back out
 * in the same form: by source field, a row or -1.
 */
#include "transfer/TDBFMatch.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "platform/system/ExceptionText.h"
#include "transfer/MatchGrid.h"

namespace transfer {
namespace {

// The first records of the source (the memo's first line), read once.
QTableView* makeBrowser(DbfSource& source)
{
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("SourceGrid"));
    auto* model = new QStandardItemModel(0, static_cast<int>(source.fields().size()), view);
    QStringList names;
    for (const SourceField& field : source.fields())
        names.append(field.name);
    model->setHorizontalHeaderLabels(names);
    // A record that cannot be read ends the view; the import says where.
    (void)platform::failureOf([&] {
        xbase::Table& table = source.table();
        int rows = 0;
        // Reads at most kBrowsedRecords records from the first one; a read that throws ends the
        // loop, and the rows already appended stay shown.
        for (bool on = table.first(); on && rows < TDBFMatch::kBrowsedRecords; on = table.next(), ++rows) {
            QList<QStandardItem*> items;
            for (const SourceField& field : source.fields())
                items.append(new QStandardItem(source.text(field).section(QLatin1Char('\n'), 0, 0).trimmed()));
            model->appendRow(items);
        }
    });
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    return view;
}

}  // namespace

TDBFMatch::TDBFMatch(DbfSource& source, const std::vector<DbfTarget>& targets, const std::vector<int>& match,
                     QWidget* parent)
    : MatchDialog(new MatchGrid(labelsOf(targets), QFileInfo(source.path()).fileName()), makeBrowser(source),
                  {QStringLiteral("DBF File Import Match Fields"), "SelectFieldButton",
                   QStringLiteral("Import DBF File Browser"), 1022, true},
                  parent),
      source_(source),
      targets_(targets)
{
    setObjectName(QStringLiteral("DBFMatch"));
    // The browser was handed to MatchDialog, so it is found again by the object name makeBrowser
    // gave it.
    SourceGrid = findChild<QTableView*>(QStringLiteral("SourceGrid"));
    // Each row offers only the source fields that suit that row's target, so a memo or date target
    // lists just the fields suited to it.
    ImportGrid->setOptions([this](int row) {
        QStringList names;
        for (const SourceField& field : source_.fields())
            if (suits(field, targets_[static_cast<size_t>(row)]))
                names.append(field.name);
        return names;
    });
    for (size_t s = 0; s < match.size() && s < source.fields().size(); ++s)
        if (match[s] >= 0)
            ImportGrid->setMatched(match[s], source.fields()[s].name);
}

std::vector<int> TDBFMatch::match() const
{
    std::vector<int> result(source_.fields().size(), -1);
    // If one source field name is shown on several rows, the last such row wins; a field on no row
    // stays -1.
    for (int row = 0; row < ImportGrid->rowCount(); ++row)
        for (size_t s = 0; s < source_.fields().size(); ++s)
            if (ImportGrid->matched(row) == source_.fields()[s].name)
                result[s] = row;
    return result;
}

}  // namespace transfer
