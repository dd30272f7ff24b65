#pragma once
// TVCardImport: "Import from vCard" — appends the contacts of a .vcf file
// (vCard 2.1, 3.0, 4.0) to the open address file, each mapped onto the
// address record as VCardFeed says; no matching step.
//
// The destination is the window's own table on the address file, opened
// exclusively by the caller; see ImportDialog for the run.
// Requires: a QApplication exists.
#include "transfer/ImportDialog.h"

namespace transfer {

class TVCardImport : public ImportDialog {
    Q_OBJECT

public:
    explicit TVCardImport(platform::DataTable& destination, QWidget* parent = nullptr);

protected:
    void SelectButtonClick() override;
    std::unique_ptr<RecordFeed> makeFeed() override;

private:
    QString path_;
};

}  // namespace transfer
