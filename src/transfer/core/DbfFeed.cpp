/*
 * Turns the records of a DbfSource into engine field values and writes refused records back as
 * comma-separated text. next moves the table cursor, reads and converts each FieldTransfer's
 * source field, and keeps the first complaint about a bad date in refusal_. where, percent and
 * rejectedRecord all read the record the cursor is on, so they describe the record next last
 * returned. Any read failure becomes a SourceError naming the record and the file.
 */
#include "transfer/core/DbfFeed.h"

#include <algorithm>

#include "data/StoredDate.h"
#include "platform/system/Clock.h"
#include "xbase/Error.h"

namespace transfer {

QString olderStoredDate(const QString& text)
{
    const QString stored = data::ToStoredDate(text);
    // A value ToStoredDate reads, or a blank one, needs nothing more; only other text gets the
    // two-digit-year try.
    if (!stored.isEmpty() || text.trimmed().isEmpty())
        return stored;
    QString shortYear = data::shortDateFormat();
    // The short format with a two-digit year; the century QLocale picks is replaced just below.
    shortYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    QDate date = QLocale::system().toDate(text.trimmed(), shortYear);
    if (!date.isValid())
        return {};
    // Two digits 07 give 2007; a 20xx year more than twenty years after the current year goes back
    // to 19xx.
    int year = 2000 + date.year() % 100;
    if (year > platform::Clock::today().year() + 20)
        year -= 100;
    // setDate fails for a day the new year lacks, and an invalid date gives empty.
    date.setDate(year, date.month(), date.day());
    return date.isValid() ? data::toStoredText(date) : QString();
}

QString quotedCsvValue(const QString& value)
{
    QString quoted = value;
    // So a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

DbfFeed::DbfFeed(DbfSource& source, std::vector<FieldTransfer> transfers)
    : source_(source), transfers_(std::move(transfers))
{
}

bool DbfFeed::next(FieldValues& values)
{
    xbase::Table& table = source_.table();
    try {
        // The first call goes to the first record and later calls advance; started_ is set even on
        // an empty table.
        const bool on = started_ ? table.next() : table.first();
        started_ = true;
        if (!on)
            return false;
        values.clear();
        // Cleared for each record so a refusal belongs only to the record just read.
        refusal_.reset();
        for (const FieldTransfer& transfer : transfers_) {
            QString value = source_.text(*transfer.source);
            switch (transfer.conversion) {
            case ValueConversion::Text:
                break;
            case ValueConversion::StoredDate:
                value = olderStoredDate(value);
                break;
            case ValueConversion::MemoLines:
                value = memoThroughLines(value);
                break;
            case ValueConversion::DateField:
                // Only the first bad date of a record is named; the value still goes on, as the
                // empty result of ToStoredDate.
                if (!value.trimmed().isEmpty() && data::ToStoredDate(value.trimmed()).isEmpty() && !refusal_)
                    refusal_ = QStringLiteral("the value of %1, \"%2\", is no date").arg(transfer.source->name, value);
                value = data::ToStoredDate(value.trimmed());
                break;
            }
            values.push_back({transfer.target, value});
        }
    } catch (const std::exception& error) {
        // Reported as, for instance, "Record 7 of <path>: <reason>".
        throw SourceError(where() + QStringLiteral(" of ") + source_.path() + QStringLiteral(": ")
                          + QString::fromStdString(error.what()));
    }
    return true;
}

QString DbfFeed::where() const
{
    return QStringLiteral("Record ") + QString::number(source_.table().recno());
}

int DbfFeed::percent() const
{
    // At least 1 so an empty table divides by one; the product is taken in 64 bits and capped at
    // 100.
    const uint32_t total = std::max<uint32_t>(1, source_.recordCount());
    return static_cast<int>(std::min<uint64_t>(100, uint64_t(source_.table().recno()) * 100 / total));
}

QString DbfFeed::rejectsPath() const
{
    return freeRejectsPath(source_.path(), QStringLiteral(".csv"));
}

QByteArray DbfFeed::rejectsHeader() const
{
    QStringList names;
    for (const SourceField& field : source_.fields())
        names.append(quotedCsvValue(field.name));
    // Starts with the UTF-8 byte order mark and ends with CR LF; names are quoted like the values.
    return "\xEF\xBB\xBF" + names.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray DbfFeed::rejectedRecord() const
{
    QStringList values;
    // Every offered field, not just the transferred ones, so each line matches the header.
    for (const SourceField& field : source_.fields()) {
        // A field the import did not read may fail to read now (a damaged
        // memo): it is written empty rather than lose the rest of the record.
        QString value;
        try {
            value = source_.text(field);
        } catch (const std::exception&) {
        }
        values.append(quotedCsvValue(value));
    }
    return values.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

}  // namespace transfer
