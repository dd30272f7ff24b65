/*
 * Chooses a vCard file and tries to read its first card, to tell whether the file can be imported
 * at all. On Import it opens a fresh VCardFeed over the same file for ImportDialog.
 */
#include "transfer/TVCardImport.h"

#include <QLabel>
#include <QPushButton>

#include "platform/db/DataTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UserInterface.h"
#include "transfer/core/VCardReader.h"

namespace transfer {

TVCardImport::TVCardImport(platform::DataTable& destination, QWidget* parent)
    : ImportDialog(destination,
                   {"VCardFileNameLabel", QStringLiteral("vCard File Name"), "VCardFileName",
                    QStringLiteral("Select vCard File"), false, 1093, Wording::Text, QStringLiteral("vCard file")},
                   parent)
{
    setObjectName(QStringLiteral("VCardImport"));
    setWindowTitle(QStringLiteral("vCard File Import"));
    finishDialog();
}

void TVCardImport::SelectButtonClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Select vCard File");
    request.fileName = QStringLiteral("*.vcf");
    request.filter = QStringLiteral("vCard files|*.vcf;*.vcard|All files|*.*");
    request.fileMustExist = true;
    if (const std::optional<QString> chosen = platform::UserInterface::current().getOpenFileName(request))
        path_ = *chosen;
    StatusLabel->clear();
    // The first card tells whether the file can be read at all.
    VCardReader reader;
    QString why;
    VCard card;
    // An empty path_ is not opened and shows no message below; a failed open fills why.
    bool readable = !path_.isEmpty() && reader.open(path_, &why);
    if (readable) {
        try {
            // A file that opens but yields no card is refused as well, and a SourceError from a
            // malformed card is reported with its text.
            readable = reader.next(card);
            if (!readable)
                why = QStringLiteral("The file holds no card");
        } catch (const SourceError& error) {
            readable = false;
            why = error.text();
        }
    }
    if (!path_.isEmpty() && !readable)
        platform::ShowInformation(QStringLiteral("Unable to import from this file\r\n\r\n") + why);
    // An unreadable file is forgotten, so Import stays disabled and the shown name is empty.
    if (!readable)
        path_.clear();
    setFileName(path_);
    ImportButton->setEnabled(readable);
}

std::unique_ptr<RecordFeed> TVCardImport::makeFeed()
{
    xbase::Table* table = destination().engine();
    // Field names are turned into field numbers through the destination's engine table. The reader
    // from SelectButtonClick is not reused, so the file is read again from its start.
    auto feed = std::make_unique<VCardFeed>(path_, [table](const char* name) { return table->fieldIndex(name); });
    QString why;
    if (!feed->open(&why)) {
        platform::ShowInformation(QStringLiteral("Unable to import from this file\r\n\r\n") + why);
        return nullptr;
    }
    return feed;
}

}  // namespace transfer
