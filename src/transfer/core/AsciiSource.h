#pragma once
// AsciiSource: a comma-separated text file as the ASCII import sees it —
// the scan of its first lines that the windows show (column names, longest
// values, sample lines), whether its first line names the columns, the
// proposal of a match by those names, and the feed that turns its records
// into address records.
//
// A column's Name is "Field " + its number, or the text of the first line
// when that line holds names (the first line is then not imported). The
// number of columns is the number of values of the first line; later lines
// are padded with empty values or cut to it.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "transfer/core/CsvReader.h"
#include "transfer/core/ImportRun.h"
#include "transfer/core/TextSource.h"

namespace transfer {

struct TAsciiFieldInfo {
    QString Name;
    int MaxLength = 0;     // the longest value of the column in the lines scanned
    QString MatchedLabel;  // the address field it fills; empty when not imported
};

// One importable destination field.
struct AsciiTarget {
    int field = -1;     // the engine's field number
    QString label;      // its display label
    QString fieldName;  // LNAME...
};

struct AsciiScan {
    static constexpr int kSampleLines = 10;

    QString path;
    TextFileFacts facts;
    std::vector<TAsciiFieldInfo> fields;
    std::vector<QStringList> samples;  // the lines read, first line included
    bool firstLineLooksLikeNames = false;
    bool firstLineNames = false;       // the first line names the columns (not imported)
};

// Takes the column names from the first line (an empty or repeated one
// stays "Field " + number), or gives every column its number again.
void setFirstLineNames(AsciiScan& scan, bool names);
// Proposes a match by the columns' names: each column whose name names an
// address field (addressFieldForName) fills that field, when it is a target
// and no column before it took it. Other columns are left as they are.
void proposeMatchByName(std::vector<TAsciiFieldInfo>& fields, const std::vector<AsciiTarget>& targets);

// Reads up to ten records. Nothing when the file cannot be read or holds
// fewer than two records; `error` then says why.
std::optional<AsciiScan> ScanAsciiFile(const QString& path, QString* error = nullptr);

// Whether a text names an address field: its display label or field name,
// or a name other programs give it ("E-mail Address", "Surname", "Zip Code").
// The field name, or empty.
QString addressFieldForName(const QString& name);
// Whether the values look like the column names of a heading: at least one
// names an address field and none is a number.
bool looksLikeNames(const QStringList& values);

// The feed of the import: column n fills the target whose label is its
// MatchedLabel (ignoring case).
class AsciiFeed : public RecordFeed {
public:
    AsciiFeed(const AsciiScan& scan, const std::vector<TAsciiFieldInfo>& fields,
              const std::vector<AsciiTarget>& targets);
    // False (with `error`) when the file cannot be opened.
    bool open(QString* error);

    bool next(FieldValues& values) override;
    QString where() const override;
    int percent() const override;
    QString rejectsPath() const override;
    QByteArray rejectsHeader() const override;
    QByteArray rejectedRecord() const override;
    std::optional<QString> refusal() const override;

private:
    const AsciiScan& scan_;
    bool skipFirstLine_;
    std::vector<std::pair<int, int>> columns_;  // (column, engine field number)
    std::vector<bool> dateFields_;              // by column: the target is DATE
    CsvReader reader_;
    CsvRecord record_;
    QString firstLineText_;
    bool started_ = false;
};

}  // namespace transfer
