#pragma once
// TImportOlder: "Import Quillpost 1.x DBF" / "Import Quillpost 2.x DBF" —
// copies every record of an address file of the earlier version 1.x, or of
// another address file of this version, into the open address file, field
// by field by name, without a matching step (transfer::olderTransfers:
// 1.x NOTES into CODES, its DATE into YYYYMMDD, memos through the lines
// buffer). A file lacking a field of its version is refused, and so is the
// open address file under any name.
//
// The destination is the main window's address table itself.
// Requires: a QApplication exists.
#include <memory>

#include "transfer/ImportDialog.h"
#include "transfer/core/DbfSource.h"
#include "transfer/core/Matching.h"

namespace transfer {

class TImportOlder : public ImportDialog {
    Q_OBJECT

public:
    TImportOlder(platform::DataTable& destination, OlderVersion version, QWidget* parent = nullptr);
    ~TImportOlder() override;

protected:
    void SelectButtonClick() override;
    std::unique_ptr<RecordFeed> makeFeed() override;

private:
    OlderVersion version_;
    QString path_;
    std::unique_ptr<DbfSource> source_;
};

}  // namespace transfer
