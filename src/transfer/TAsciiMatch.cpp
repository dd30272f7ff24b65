/*
 * Builds the ASCII match window: a MatchGrid with one row per address target and, below it, a
 * read-only grid of the scanned sample lines with one column per field. The constructor keeps
 * copies of the fields and targets, offers every column name on every row, and seeds the grid from
 * each field's MatchedLabel. matchedFields turns the grid back into fields by mapping each row
 * index to targets_. The window's place is restored on its first show and saved each time it
 * closes.
 */
#include "transfer/TAsciiMatch.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

#include "platform/ui/FormPlacement.h"
#include "transfer/MatchGrid.h"

namespace transfer {
namespace {

QTableWidget* makeSampleGrid(const AsciiScan& scan, const std::vector<TAsciiFieldInfo>& fields)
{
    const size_t first = scan.firstLineNames ? 1 : 0;
    auto* grid = new QTableWidget(static_cast<int>(scan.samples.size() - first), static_cast<int>(fields.size()));
    grid->setObjectName(QStringLiteral("SG"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->setStyleSheet(QStringLiteral("QHeaderView::section { background: silver; }"));
    const QFontMetrics metrics = grid->fontMetrics();
    // A column is as wide as a "W" times the field's longest value, kept between the width of
    // "Field 12" and two inches at the logical DPI. Example: an 8-pixel W and MaxLength 30 give
    // 240, cut to 192 at 96 DPI.
    const int widest = 2 * static_cast<int>(grid->logicalDpiX());
    QStringList names;
    for (size_t n = 0; n < fields.size(); ++n) {
        names.append(fields[n].Name);
        const int width = metrics.horizontalAdvance(QLatin1Char('W')) * fields[n].MaxLength;
        grid->setColumnWidth(static_cast<int>(n),
                             std::clamp(width, metrics.horizontalAdvance(QStringLiteral("Field 12")), widest));
    }
    grid->setHorizontalHeaderLabels(names);
    for (size_t row = first; row < scan.samples.size(); ++row) {
        const QStringList& line = scan.samples[row];
        // Values beyond the field count are dropped; a shorter line leaves its remaining cells
        // empty.
        for (qsizetype n = 0; n < line.size() && n < static_cast<qsizetype>(fields.size()); ++n)
            grid->setItem(static_cast<int>(row - first), static_cast<int>(n), new QTableWidgetItem(line.at(n)));
    }
    return grid;
}

}  // namespace

TAsciiMatch::TAsciiMatch(const AsciiScan& scan, const std::vector<TAsciiFieldInfo>& fields,
                         const std::vector<AsciiTarget>& targets, QWidget* parent)
    : MatchDialog(new MatchGrid(labelsOf(targets), QFileInfo(scan.path).fileName()), makeSampleGrid(scan, fields),
                  {QStringLiteral("ASCII File Import Match Fields"), "SelectFieldbutton",
                   QStringLiteral("Sample ASCII Fields"), 1024, false},
                  parent),
      fields_(fields),
      targets_(targets)
{
    setObjectName(QStringLiteral("AsciiMatch"));
    // The sample grid is found again by its object name, since the base constructor received it
    // only as a plain widget.
    SG = findChild<QTableWidget*>(QStringLiteral("SG"));
    QStringList names;
    for (const TAsciiFieldInfo& info : fields_)
        names.append(info.Name);
    // Every row offers the same full list of column names; setMatched still keeps each name in one
    // row.
    ImportGrid->setOptions([names](int) { return names; });
    // Labels compare without regard to case; if two fields name the same target, the later field
    // ends up in that row because setMatched overwrites it.
    for (size_t row = 0; row < targets_.size(); ++row)
        for (const TAsciiFieldInfo& info : fields_)
            if (!info.MatchedLabel.isEmpty()
                && info.MatchedLabel.compare(targets_[row].label, Qt::CaseInsensitive) == 0)
                ImportGrid->setMatched(static_cast<int>(row), info.Name);
}

std::vector<TAsciiFieldInfo> TAsciiMatch::matchedFields() const
{
    // Each field starts unmatched and takes the label of the row holding exactly its name; a name
    // held by no row leaves the field unmatched.
    std::vector<TAsciiFieldInfo> fields = fields_;
    for (TAsciiFieldInfo& info : fields) {
        info.MatchedLabel.clear();
        for (int row = 0; row < ImportGrid->rowCount(); ++row)
            if (ImportGrid->matched(row) == info.Name)
                info.MatchedLabel = targets_[static_cast<size_t>(row)].label;
    }
    return fields;
}

void TAsciiMatch::showEvent(QShowEvent* event)
{
    MatchDialog::showEvent(event);
    // Restores only on the first show, so hiding and showing again does not move the window back.
    if (!placed_) {
        placed_ = true;
        platform::RestoreFormPlacement(this);
    }
}

void TAsciiMatch::done(int result)
{
    // Saved on Ok and Cancel alike, before the base class closes the window.
    platform::SaveFormPlacement(this);
    MatchDialog::done(result);
}

}  // namespace transfer
