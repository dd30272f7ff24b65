/*
 * Runs the ASCII import window on top of ImportDialog: choosing a file rescans it, the first-line
 * check box and the match window rework the column list, and Import runs through ImportDialog with
 * the feed built here. The state is path_, the optional scan_, fields_ (the scanned columns with
 * any MatchedLabel) and proposed_, which marks that a match was accepted so the by-name proposal
 * is not repeated. Match is enabled only while a scan exists, and Import only once an accepted
 * match leaves some column matched. A new file or a toggle of the check box replaces fields_ from
 * the scan and clears proposed_.
 */
#include "transfer/TAsciiImport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/db/DataTable.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WhatsThis.h"
#include "transfer/TAsciiMatch.h"
#include "transfer/core/Matching.h"

namespace transfer {
namespace {

const QString kUnable = QStringLiteral("Unable to import from this file");

}  // namespace

TAsciiImport::TAsciiImport(platform::DataTable& destination, QWidget* parent)
    : ImportDialog(destination,
                   {"AsciiFileNameLabel", QStringLiteral("ASCII File Name"), "AsciiFileName",
                    QStringLiteral("Select ASCII File"), true, 1023, Wording::Text, QStringLiteral("ASCII file")},
                   parent)
{
    setObjectName(QStringLiteral("AsciiImport"));
    setWindowTitle(QStringLiteral("ASCII File Import"));
    FirstLineNames = new QCheckBox(QStringLiteral("&First line holds the field names"), this);
    FirstLineNames->setObjectName(QStringLiteral("FirstLineNames"));
    // Stays disabled until a file has been scanned successfully.
    FirstLineNames->setEnabled(false);
    platform::setWhatsThisText(FirstLineNames, QStringLiteral("Tick this when the first line of the file names its "
                                                              "columns: it is then not imported, and the columns are "
                                                              "matched by their names"));
    EncodingLabel = new QLabel(this);
    EncodingLabel->setObjectName(QStringLiteral("EncodingLabel"));
    extraRows()->addWidget(EncodingLabel);
    extraRows()->addWidget(FirstLineNames);
    connect(FirstLineNames, &QCheckBox::clicked, this, &TAsciiImport::FirstLineNamesClick);
    finishDialog();
}

void TAsciiImport::SelectButtonClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Select ASCII File");
    request.fileName = QStringLiteral("*.txt;*.csv");
    request.filter = QStringLiteral("Text files, CSV Files|*.TXT;*.CSV|All files|*.*");
    request.defaultExtension = QStringLiteral("prn");
    request.fileMustExist = true;
    // Cancelling the file dialog keeps the previous path, which is rescanned all the same.
    if (const std::optional<QString> chosen = platform::UserInterface::current().getOpenFileName(request))
        path_ = *chosen;
    scanFile();
}

void TAsciiImport::scanFile()
{
    // Everything derived from the previous file is dropped first, so a failed or empty choice
    // leaves no stale columns, matches or encoding text.
    scan_.reset();
    fields_.clear();
    proposed_ = false;
    FirstLineNames->setChecked(false);
    FirstLineNames->setEnabled(false);
    EncodingLabel->clear();
    setFileName(path_);
    StatusLabel->clear();
    if (path_.isEmpty()) {
        MatchButton->setEnabled(false);
        ImportButton->setEnabled(false);
        return;
    }
    QString why;
    scan_ = ScanAsciiFile(path_, &why);
    if (!scan_) {
        MatchButton->setEnabled(false);
        ImportButton->setEnabled(false);
        platform::ShowInformation(kUnable + QStringLiteral("\r\n\r\n") + why);
        return;
    }
    fields_ = scan_->fields;
    FirstLineNames->setEnabled(true);
    FirstLineNames->setChecked(scan_->firstLineNames);
    EncodingLabel->setText(QStringLiteral("Text in ") + encodingName(scan_->facts.encoding) + QStringLiteral(", ")
                           + QString::number(fields_.size()) + QStringLiteral(" columns"));
    MatchButton->setEnabled(true);
    // Import stays off until a match is accepted, even when the first line already named the
    // columns.
    ImportButton->setEnabled(false);
}

void TAsciiImport::FirstLineNamesClick()
{
    if (!scan_)
        return;
    // Re-splits the scanned lines with or without the header row and replaces fields_, dropping
    // matches made so far; clearing proposed_ lets the next Match propose by name again.
    setFirstLineNames(*scan_, FirstLineNames->isChecked());
    fields_ = scan_->fields;
    proposed_ = false;
    updateImportButton();
}

void TAsciiImport::MatchButtonClick()
{
    if (!scan_)
        return;
    const std::vector<AsciiTarget> targets = asciiTargets(destination());
    // The name-based proposal runs only before the first accepted match and only when the first
    // line holds names, so later visits keep the user's choices.
    if (!proposed_ && scan_->firstLineNames)
        proposeMatchByName(fields_, targets);
    TAsciiMatch match(*scan_, fields_, targets, this);
    // Cancelling the match window keeps the previous fields_ and proposed_.
    if (match.exec() != QDialog::Accepted)
        return;
    proposed_ = true;
    fields_ = match.matchedFields();
    updateImportButton();
}

void TAsciiImport::updateImportButton()
{
    ImportButton->setEnabled(std::any_of(fields_.begin(), fields_.end(),
                                         [](const TAsciiFieldInfo& info) { return !info.MatchedLabel.isEmpty(); }));
}

std::unique_ptr<RecordFeed> TAsciiImport::makeFeed()
{
    if (!scan_)
        return nullptr;
    // The file may have changed since it was scanned: its encoding and lines again.
    StatusLabel->setText(QStringLiteral("Counting total lines"));
    // Lets the status text appear before the file is examined again.
    platform::processPendingEvents();
    QString why;
    std::optional<TextFileFacts> facts = examineTextFile(path_, &why);
    // The feed is built only when the file could be examined; the fresh facts then replace the
    // scanned ones in scan_.
    auto feed = facts ? std::make_unique<AsciiFeed>(*scan_, fields_, asciiTargets(destination())) : nullptr;
    if (facts)
        scan_->facts = *facts;
    // Either failure, an unreadable file or a feed that will not open, shows the reason, clears
    // the status and returns nothing.
    if (!feed || !feed->open(&why)) {
        StatusLabel->clear();
        platform::ShowInformation(kUnable + QStringLiteral("\r\n\r\n") + why);
        return nullptr;
    }
    return feed;
}

}  // namespace transfer
