/*
 * Imports a DBF file written by an earlier version of the address file, with a fixed mapping
 * chosen by version_ and no matching step. SelectButtonClick opens and vets the file, keeping it
 * in source_ only when it has every field its version needs. makeFeed then pairs that source with
 * olderTransfers for the same version.
 */
#include "transfer/TImportOlder.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/db/DataTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UserInterface.h"
#include "transfer/TDBFImport.h"

namespace transfer {

TImportOlder::TImportOlder(platform::DataTable& destination, OlderVersion version, QWidget* parent)
    : ImportDialog(destination,
                   {"Label1", QStringLiteral("DBF File Name"), "DBFFileName", QStringLiteral("Select DBF File"), false,
                    1092, Wording::Dbf, QString()},
                   parent),
      version_(version)
{
    setObjectName(QStringLiteral("ImportOlder"));
    setWindowTitle(version == OlderVersion::Version1 ? QStringLiteral("Import Quillpost 1.x DBF")
                                                     : QStringLiteral("Import Quillpost 2.x DBF"));
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));
    finishDialog();
}

TImportOlder::~TImportOlder() = default;

void TImportOlder::SelectButtonClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Select DBF File");
    request.fileName = QStringLiteral("*.dbf");
    request.filter = QStringLiteral("DBF Files|*.dbf");
    request.fileMustExist = true;
    // A cancelled dialog keeps the previous path_, which is then opened and checked again.
    if (const std::optional<QString> chosen = platform::UserInterface::current().getOpenFileName(request))
        path_ = *chosen;
    source_.reset();
    // Import is disabled and the shown name cleared before the checks, so any refusal below leaves
    // both that way.
    ImportButton->setEnabled(false);
    setFileName(QString());
    if (path_.isEmpty()) {
        StatusLabel->clear();
        return;
    }
    source_ = openImportSource(path_, destination().path());
    if (source_) {
        // A file that opens but lacks a field its version requires is dropped, with a message
        // saying it does not seem to be of that version.
        if (missingOlderField(*source_, version_)) {
            source_.reset();
            platform::ShowInformation(path_ + (version_ == OlderVersion::Version1
                                                   ? QStringLiteral(" does not appear to be a Quillpost 1.x DBF")
                                                   : QStringLiteral(" does not appear to be a Quillpost 2.x DBF")));
        }
    }
    if (!source_) {
        path_.clear();
        StatusLabel->clear();
        return;
    }
    setFileName(path_);
    ImportButton->setEnabled(true);
}

std::unique_ptr<RecordFeed> TImportOlder::makeFeed()
{
    if (!source_)
        return nullptr;
    return std::make_unique<DbfFeed>(*source_, olderTransfers(*source_, destination(), version_));
}

}  // namespace transfer
