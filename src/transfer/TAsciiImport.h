#pragma once
// TAsciiImport: "ASCII File Import" — appends the records of a
// comma-separated text file to the open address file. Select the file (its
// encoding is found and its first lines scanned), match its columns to
// address fields in TAsciiMatch (a first line of column names is offered as
// names and matched by name), import.
//
// The destination is the window's own table on the address file, opened
// exclusively by the caller; see ImportDialog for the run.
// Requires: a QApplication exists.
#include <optional>

#include "transfer/ImportDialog.h"
#include "transfer/core/AsciiSource.h"

class QCheckBox;

namespace transfer {

class TAsciiImport : public ImportDialog {
    Q_OBJECT

public:
    explicit TAsciiImport(platform::DataTable& destination, QWidget* parent = nullptr);

    const std::optional<AsciiScan>& scan() const { return scan_; }
    const std::vector<TAsciiFieldInfo>& fields() const { return fields_; }

    QCheckBox* FirstLineNames;
    QLabel* EncodingLabel;

protected:
    void SelectButtonClick() override;
    void MatchButtonClick() override;
    std::unique_ptr<RecordFeed> makeFeed() override;

private:
    void scanFile();
    void FirstLineNamesClick();
    void updateImportButton();

    QString path_;
    std::optional<AsciiScan> scan_;
    std::vector<TAsciiFieldInfo> fields_;
    bool proposed_ = false;
};

}  // namespace transfer
