#pragma once
// TDBFImport: "DBF File Import" — appends the records of any DBF file to
// the open address file. Select the file (read-only; its index is ignored,
// a missing memo file or a cut-short file is read as far as it is sound,
// and said so), match its fields in TDBFMatch (proposed by name the first
// time), import. The address file itself, under any name, is refused.
//
// The destination is the window's own table on the address file, opened
// exclusively by the caller; see ImportDialog for the run.
// Requires: a QApplication exists.
#include <memory>
#include <vector>

#include "transfer/ImportDialog.h"
#include "transfer/core/DbfSource.h"

namespace transfer {

class TDBFImport : public ImportDialog {
    Q_OBJECT

public:
    explicit TDBFImport(platform::DataTable& destination, QWidget* parent = nullptr);
    ~TDBFImport() override;

    DbfSource* source() const { return source_.get(); }
    // By source field, the index into the targets or -1.
    const std::vector<int>& match() const { return match_; }

protected:
    void SelectButtonClick() override;
    void MatchButtonClick() override;
    std::unique_ptr<RecordFeed> makeFeed() override;

private:
    QString path_;
    std::unique_ptr<DbfSource> source_;
    std::vector<int> match_;
    bool matchedBefore_ = false;
};

// Opens a source chosen for an import, telling the user why when it cannot
// be used: the address file itself, a file that cannot be opened, one
// without records. Tells also of a missing memo file or a cut-short file.
std::unique_ptr<DbfSource> openImportSource(const QString& path, const QString& addressFile);

}  // namespace transfer
