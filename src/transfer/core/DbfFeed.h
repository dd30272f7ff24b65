#pragma once
// DbfFeed: the records of a DbfSource as address records, for the DBF
// import (a field chosen for each address field) and the import of older
// address files (fixed pairs with their conversions).
//
// The source's records are read in file order; those it marks deleted are
// skipped. A record that cannot be read (a memo pointer past the end of the
// memo file, say) stops the feed with a SourceError naming it. Refused
// records go to "<name>-rejects.csv" beside the source: UTF-8 comma-separated
// text whose first line names the source's fields, one line per record
// with every offered field, as the ASCII import reads it back.
#include <vector>

#include "transfer/core/DbfSource.h"
#include "transfer/core/ImportRun.h"

namespace transfer {

enum class ValueConversion {
    Text,          // the field's text
    StoredDate,    // a date kept as YYYYMMDD, else read in the short date format
    MemoLines,     // a memo through memoThroughLines
    DateField,     // into DATE: a date field's YYYYMMDD, or a text read as a date (else the record is refused)
};

struct FieldTransfer {
    const SourceField* source = nullptr;
    int target = -1;  // the engine's field number in the address file
    ValueConversion conversion = ValueConversion::Text;
};

class DbfFeed : public RecordFeed {
public:
    DbfFeed(DbfSource& source, std::vector<FieldTransfer> transfers);

    bool next(FieldValues& values) override;
    QString where() const override;
    int percent() const override;
    QString rejectsPath() const override;
    QByteArray rejectsHeader() const override;
    QByteArray rejectedRecord() const override;
    std::optional<QString> refusal() const override { return refusal_; }

private:
    DbfSource& source_;
    std::vector<FieldTransfer> transfers_;
    bool started_ = false;
    std::optional<QString> refusal_;
};

// A date of an older address file as YYYYMMDD: a stored date as it is, a
// date in the short date format, also with a two-digit year (the year of
// the hundred that ends twenty years from today); empty for anything else.
QString olderStoredDate(const QString& text);

// A value as a comma-separated text file writes it: in double quotes, with
// every double quote doubled.
QString quotedCsvValue(const QString& value);

}  // namespace transfer
