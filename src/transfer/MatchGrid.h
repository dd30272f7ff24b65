#pragma once
// MatchGrid: the "Field Match" grid of the match windows (ImportGrid): one
// row per address field that may be filled — column 0 its display label
// (fixed), column 1 the name of the source field that fills it, or empty.
// "&Select Field" (or a double-click) opens a menu at the mouse with
// "(none)" and the source fields the row may take, the current one checked;
// a choice leaves the chosen field in no other row, since a source field
// fills at most one address field.
// Requires: a QApplication exists.
#include <QTableWidget>

#include <functional>

namespace transfer {

// The labels of a list of targets (anything with a `label`), for the rows.
template <class Targets>
QStringList labelsOf(const Targets& targets)
{
    QStringList labels;
    for (const auto& target : targets)
        labels.append(target.label);
    return labels;
}

class MatchGrid : public QTableWidget {
    Q_OBJECT

public:
    // `sourceFileName`: the file's name without its folder, for the header.
    MatchGrid(const QStringList& labels, const QString& sourceFileName, QWidget* parent = nullptr);

    // The names a row's menu offers, after "(none)".
    void setOptions(std::function<QStringList(int row)> options) { options_ = std::move(options); }
    QString matched(int row) const;
    // Puts the name in the row, taking it out of every other row first.
    void setMatched(int row, const QString& name);
    void SelectFieldButtonClick();
    void clearCurrent();
    void clearAll();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<QStringList(int row)> options_;
};

}  // namespace transfer
