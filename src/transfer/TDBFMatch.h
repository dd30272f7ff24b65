#pragma once
// TDBFMatch: "DBF File Import Match Fields" — which field of the DBF file
// fills each address field (a memo only the memo, a date only the date),
// above a read-only browser of the file's first records.
// Requires: a QApplication exists.
#include <vector>

#include "transfer/MatchDialog.h"
#include "transfer/core/Matching.h"

class QTableView;

namespace transfer {

class TDBFMatch : public MatchDialog {
    Q_OBJECT

public:
    static constexpr int kBrowsedRecords = 500;

    // `match`: by source field, the index into `targets` or -1.
    TDBFMatch(DbfSource& source, const std::vector<DbfTarget>& targets, const std::vector<int>& match,
              QWidget* parent = nullptr);
    // The match the grid shows.
    std::vector<int> match() const;

    QTableView* SourceGrid = nullptr;

private:
    DbfSource& source_;
    std::vector<DbfTarget> targets_;
};

}  // namespace transfer
