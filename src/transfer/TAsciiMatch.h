#pragma once
// TAsciiMatch: "ASCII File Import Match Fields" — which column of the text
// file fills each address field, over a sample of the file's first lines.
// Its place and size are kept between runs.
// Requires: a QApplication exists.
#include "transfer/MatchDialog.h"
#include "transfer/core/AsciiSource.h"

class QTableWidget;

namespace transfer {

class TAsciiMatch : public MatchDialog {
    Q_OBJECT

public:
    // Rows for the targets; column 1 from the fields' MatchedLabel.
    TAsciiMatch(const AsciiScan& scan, const std::vector<TAsciiFieldInfo>& fields,
                const std::vector<AsciiTarget>& targets, QWidget* parent = nullptr);
    // The fields with MatchedLabel taken from the grid.
    std::vector<TAsciiFieldInfo> matchedFields() const;

    QTableWidget* SG = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::vector<TAsciiFieldInfo> fields_;
    std::vector<AsciiTarget> targets_;
    bool placed_ = false;
};

}  // namespace transfer
