/*
 * Implements the two-column match grid: a fixed label in column 0 and a matched source name in
 * column 1, one row per label. Choices come from a popup menu whose entries are supplied per row
 * by the options_ callback. setMatched keeps each non-empty name in at most one row by blanking
 * any other row holding it. An empty column 1 means no match and is shown in the menu as "(none)".
 * Cells are never edited in place; they change only through the menu, clearCurrent and clearAll.
 */
#include "transfer/MatchGrid.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>

namespace transfer {
namespace {

constexpr int kRowHeight = 18;
// Offered first in every menu and checked for an unmatched row; choosing it stores an empty name,
// never this text.
const QString kNone = QStringLiteral("(none)");

}  // namespace

MatchGrid::MatchGrid(const QStringList& labels, const QString& sourceFileName, QWidget* parent)
    : QTableWidget(static_cast<int>(labels.size()), 2, parent)
{
    setObjectName(QStringLiteral("ImportGrid"));
    setHorizontalHeaderLabels({QStringLiteral("Quillpost Field"),
                               QStringLiteral("Import from Field (in ") + sourceFileName + QLatin1Char(')')});
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: blue; color: white; }"
                                 "QHeaderView::section { background: grey; color: white; }"));
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = new QTableWidgetItem(labels.at(row));
        // Label cells are enabled but not selectable, so only the match column can be selected.
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(Qt::lightGray);
        setItem(row, 0, label);
        setItem(row, 1, new QTableWidgetItem);
    }
    // Starting on the first match cell lets Select Field work before any click; with no labels
    // currentRow stays -1 and the menu never opens.
    if (!labels.isEmpty())
        setCurrentCell(0, 1);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { SelectFieldButtonClick(); });
}

void MatchGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int width = viewport()->width();
    // Splits the viewport about 30/70 with integer division: at a width of 500, column 0 gets 250
    // - 100 = 150 and column 1 gets 100 + 250 = 350.
    setColumnWidth(0, width / 2 - width / 5);
    setColumnWidth(1, width / 5 + width / 2);
}

QString MatchGrid::matched(int row) const
{
    const QTableWidgetItem* cell = item(row, 1);
    // A missing item, as for a row out of range, reads as no match.
    return cell ? cell->text() : QString();
}

void MatchGrid::setMatched(int row, const QString& name)
{
    // An empty name is not searched for, so clearing one row leaves the others alone. Example: row
    // 2 holds "City" and row 5 is set to "City"; row 2 is emptied first.
    if (!name.isEmpty())
        for (int other = 0; other < rowCount(); ++other)
            if (matched(other) == name)
                item(other, 1)->setText(QString());
    item(row, 1)->setText(name);
}

void MatchGrid::SelectFieldButtonClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SelectFieldMenu"));
    QStringList names{kNone};
    // Without an options callback the menu offers only "(none)".
    names += options_ ? options_(row) : QStringList();
    const QString current = matched(row).isEmpty() ? kNone : matched(row);
    for (const QString& name : names) {
        QString caption = name;
        // Ampersands are doubled in the caption so a name like "A&B" shows literally rather than
        // as a shortcut; the unaltered name travels in the action's data.
        QAction* action = menu.addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setData(name);
        action->setCheckable(true);
        action->setChecked(name == current);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without choosing leaves the row unchanged.
    if (!chosen)
        return;
    const QString name = chosen->data().toString();
    setMatched(row, name == kNone ? QString() : name);
}

void MatchGrid::clearCurrent()
{
    if (currentRow() >= 0)
        item(currentRow(), 1)->setText(QString());
}

void MatchGrid::clearAll()
{
    for (int row = 0; row < rowCount(); ++row)
        item(row, 1)->setText(QString());
}

}  // namespace transfer
