#pragma once
// VCardReader: reads the contacts of a .vcf file (vCard 2.1, 3.0 and 4.0;
// FORMAT.md beside this file says what is accepted) one card at a time,
// with memory flat in the size of the file. VCardFeed turns each card into
// an address record.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "transfer/core/ImportRun.h"
#include "transfer/core/TextSource.h"

namespace transfer {

struct VCardProperty {
    QString name;          // upper case, without its group
    QStringList types;     // upper case: HOME, WORK, PREF, FAX, ...
    bool preferred = false;
    QString value;         // decoded, escapes resolved, components still joined by ';'
    QStringList components;  // the value split at its unescaped ';'
};

struct VCard {
    std::vector<VCardProperty> properties;
    QString text;          // the card as it stands in the file (unfolded lines joined by CR LF)
    qint64 firstLine = 0;
    const VCardProperty* find(const QString& name) const;
    std::vector<const VCardProperty*> all(const QString& name) const;
};

class VCardReader {
public:
    bool open(const QString& path, QString* error = nullptr);
    explicit VCardReader(const QString& text);
    VCardReader() = default;
    // The next card; false at the end. Throws SourceError naming the line
    // where the text cannot be read further.
    bool next(VCard& card);
    int percent() const;
    const TextSource& source() const { return source_; }

private:
    std::optional<QString> nextLine();
    VCardProperty parse(const QString& line, qint64 lineNumber) const;

    TextSource source_;
    bool fromFile_ = false;
    bool atEnd_ = false;
    QString buffer_;
    qsizetype pos_ = 0;
    qint64 line_ = 0;
    qint64 lineCount_ = 1;
    std::optional<QString> pushedBack_;
};

// The address record of a card: N (or FN), ORG, TITLE, the preferred, else
// the home, else the first ADR, the first two TEL (a fax number to FAX),
// the first EMAIL, NOTE to the memo and BDAY to DATE.
class VCardFeed : public RecordFeed {
public:
    // `fieldNumber` gives the engine field number of an address field name.
    VCardFeed(const QString& path, std::function<int(const char*)> fieldNumber);
    bool open(QString* error);

    bool next(FieldValues& values) override;
    QString where() const override;
    int percent() const override;
    QString rejectsPath() const override;
    QByteArray rejectsHeader() const override;
    QByteArray rejectedRecord() const override;

private:
    void put(FieldValues& values, const char* field, const QString& value) const;

    QString path_;
    std::function<int(const char*)> fieldNumber_;
    VCardReader reader_;
    VCard card_;
};

}  // namespace transfer
