/*
 * Lets the user pick a DBF file, match its fields to the address fields, and then hands
 * ImportDialog a feed of its records. openImportSource vets the chosen file. SelectButtonClick
 * keeps the opened source and resets the match, MatchButtonClick edits that match in TDBFMatch,
 * and makeFeed turns the source and match into a DbfFeed. The Match button is enabled only with an
 * open source, and Import only once an accepted match has at least one field matched, so the steps
 * run in that order.
 */
#include "transfer/TDBFImport.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "platform/db/DataTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UserInterface.h"
#include "transfer/TDBFMatch.h"
#include "transfer/core/Matching.h"
#include "transfer/core/SameFile.h"

namespace transfer {

std::unique_ptr<DbfSource> openImportSource(const QString& path, const QString& addressFile)
{
    // This is checked before anything is opened, so the address file or a companion of it is never
    // opened as a source.
    if (isAddressFileOrCompanion(path, addressFile)) {
        platform::ShowInformation(QStringLiteral("Cannot import a file to itself"));
        return nullptr;
    }
    std::unique_ptr<DbfSource> source;
    try {
        source = DbfSource::open(path);
    } catch (const DbfSourceError& error) {
        platform::ShowInformation(QStringLiteral("Unable to open the file ") + path + QStringLiteral("\r\n\r\n")
                                  + error.text());
        return nullptr;
    }
    // An empty file is refused here, before any matching is offered for it.
    if (source->recordCount() == 0) {
        platform::ShowInformation(QStringLiteral("There are no records in ") + path);
        return nullptr;
    }
    // A missing memo file and a truncated file only inform the user; the source is still returned
    // and used.
    if (source->memoMissing())
        platform::ShowInformation(QStringLiteral("The memo file of ") + path
                                  + QStringLiteral(" is missing: its memos cannot be imported. The other fields can."));
    if (!source->truncation().isEmpty())
        platform::ShowInformation(path + QStringLiteral("\r\n") + source->truncation());
    return source;
}

TDBFImport::TDBFImport(platform::DataTable& destination, QWidget* parent)
    : ImportDialog(destination,
                   {"Label1", QStringLiteral("DBF File Name"), "DBFFileName", QStringLiteral("Select DBF File"), true,
                    1021, Wording::Dbf, QString()},
                   parent)
{
    setObjectName(QStringLiteral("DBFImport"));
    setWindowTitle(QStringLiteral("DBF File Import"));
    finishDialog();
}

TDBFImport::~TDBFImport() = default;

void TDBFImport::SelectButtonClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Select DBF File");
    request.fileName = QStringLiteral("*.dbf");
    request.filter = QStringLiteral("DBF Files|*.DBF");
    request.defaultExtension = QStringLiteral("prn");
    request.fileMustExist = true;
    // A cancelled dialog leaves path_ as it was, so the previously chosen file is opened again
    // below and its match starts over.
    if (const std::optional<QString> chosen = platform::UserInterface::current().getOpenFileName(request))
        path_ = *chosen;
    source_.reset();
    match_.clear();
    matchedBefore_ = false;
    if (!path_.isEmpty())
        source_ = openImportSource(path_, destination().path());
    if (!source_)
        path_.clear();
    setFileName(path_);
    MatchButton->setEnabled(source_ != nullptr);
    ImportButton->setEnabled(false);
    StatusLabel->clear();
}

void TDBFImport::MatchButtonClick()
{
    if (!source_)
        return;
    const std::vector<DbfTarget> targets = dbfTargets(destination());
    // The match is proposed by name only the first time; afterwards the last accepted match is
    // shown again, and a cancelled window keeps it unchanged.
    if (!matchedBefore_)
        match_ = proposeDbfMatch(source_->fields(), targets);
    TDBFMatch window(*source_, targets, match_, this);
    if (window.exec() != QDialog::Accepted)
        return;
    matchedBefore_ = true;
    match_ = window.match();
    ImportButton->setEnabled(std::any_of(match_.begin(), match_.end(), [](int target) { return target >= 0; }));
}

std::unique_ptr<RecordFeed> TDBFImport::makeFeed()
{
    if (!source_)
        return nullptr;
    return std::make_unique<DbfFeed>(*source_, dbfTransfers(source_->fields(), dbfTargets(destination()), match_));
}

}  // namespace transfer
