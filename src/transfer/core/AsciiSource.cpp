/*
 * Reads comma-separated text for import. ScanAsciiFile samples the first lines to size the columns
 * and guess whether the first line names them, proposeMatchByName pairs columns with address
 * fields by heading, and AsciiFeed then reads every line into field values for the appender.
 * Headings are recognised through addressFieldForName, from the address fields' names and labels
 * and from kOtherNames. The feed keeps the record last read, and refusal(), where(),
 * rejectedRecord() and percent() all describe that one.
 */
#include "transfer/core/AsciiSource.h"

#include <QFileInfo>

#include <algorithm>

#include "data/AddressFields.h"
#include "data/StoredDate.h"

namespace transfer {
namespace {

// Names other programs give the address fields in their headings
// (spreadsheets, mail programs, phone exports), beside the fields' own
// names and display labels.
struct FieldNames {
    const char* field;
    std::initializer_list<const char*> names;
};
// Each name is compared trimmed and case-folded, so " e-mail address " finds EMAIL.
const FieldNames kOtherNames[] = {
    {"LNAME", {"Last", "LastName", "Surname", "Family Name", "Last_Name"}},
    {"FNAME", {"First", "FirstName", "Given Name", "First_Name"}},
    {"MIDDLE", {"Middle Name", "Middle Initial", "MI"}},
    {"PREFIX", {"Salutation", "Name Prefix", "Mr/Mrs"}},
    {"TITLE", {"Job Title", "Position"}},
    {"ORG", {"Company", "Organisation", "Company Name", "Business"}},
    {"STREET", {"Street", "Address", "Address Line 1", "Street Address", "Business Street", "Home Street"}},
    {"STREET2", {"Address Line 2", "Street 2", "Business Street 2", "Home Street 2"}},
    {"CITY", {"Town", "Business City", "Home City"}},
    {"STATE", {"Province", "Region", "State or Prov", "Business State", "Home State"}},
    {"ZIP", {"Zip Code", "Postal Code", "Postcode", "Zip or Postal", "Business Postal Code", "Home Postal Code"}},
    {"COUNTRY", {"Country/Region", "Business Country/Region", "Home Country/Region"}},
    {"PHONE", {"Phone", "Telephone", "Business Phone", "Home Phone"}},
    {"PHONE2", {"Mobile", "Mobile Phone", "Cell", "Business Phone 2", "Home Phone 2"}},
    {"FAX", {"Business Fax", "Home Fax", "Fax Number"}},
    {"EMAIL", {"E-mail", "E-mail Address", "Email Address", "Mail"}},
    {"USER1", {"Comment", "Notes", "Note"}},
    {"DATE", {"Date", "Birthday"}},
};

QString normalName(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

}  // namespace

QString addressFieldForName(const QString& name)
{
    const QString wanted = normalName(name);
    if (wanted.isEmpty())
        return {};
    for (const auto& def : data::kAddressFields) {
        // The fields' own names and labels are tried before kOtherNames, so they win on any
        // overlap; an empty label is skipped.
        if (wanted == normalName(QLatin1String(def.name)) || (*def.label && wanted == normalName(QLatin1String(def.label))))
            return QLatin1String(def.name);
    }
    for (const FieldNames& row : kOtherNames)
        for (const char* other : row.names)
            if (wanted == normalName(QLatin1String(other)))
                return QLatin1String(row.field);
    return {};
}

bool looksLikeNames(const QStringList& values)
{
    bool names = false;
    for (const QString& value : values) {
        bool number = false;
        // Any value that reads as a number means data, not headings: ["Smith", "John", "12345"]
        // gives false, while ["Last", "First", "Zip"] gives true, since at least one value names
        // an address field.
        value.trimmed().toDouble(&number);
        if (number)
            return false;
        names = names || !addressFieldForName(value).isEmpty();
    }
    return names;
}

std::optional<AsciiScan> ScanAsciiFile(const QString& path, QString* error)
{
    std::optional<TextFileFacts> facts = examineTextFile(path, error);
    if (!facts)
        return std::nullopt;
    AsciiScan scan;
    scan.path = path;
    scan.facts = *facts;
    CsvReader reader;
    if (!reader.open(path, *facts, error))
        return std::nullopt;
    CsvRecord record;
    try {
        // At most kSampleLines records are sampled; a CsvError after two or more records keeps the
        // samples read so far as the scan.
        while (static_cast<int>(scan.samples.size()) < AsciiScan::kSampleLines && reader.next(record))
            scan.samples.push_back(record.values);
    } catch (const CsvError& failure) {
        // The lines before it are shown; the import stops there.
        if (scan.samples.size() < 2) {
            if (error)
                *error = failure.text();
            return std::nullopt;
        }
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
    if (scan.samples.size() < 2) {
        if (error)
            *error = QStringLiteral("The file holds fewer than two lines");
        return std::nullopt;
    }
    const QStringList& first = scan.samples.front();
    // The first line fixes the number of columns: values beyond it in longer lines are ignored,
    // and shorter lines widen only the columns they have.
    scan.fields.resize(static_cast<size_t>(first.size()));
    for (const QStringList& line : scan.samples) {
        for (qsizetype n = 0; n < line.size() && n < first.size(); ++n) {
            TAsciiFieldInfo& info = scan.fields[static_cast<size_t>(n)];
            if (info.Name.isEmpty())
                info.Name = QStringLiteral("Field ") + QString::number(n + 1);
            // The first line's own lengths count too, whether or not it turns out to hold
            // headings.
            info.MaxLength = std::max(info.MaxLength, static_cast<int>(line.at(n).size()));
        }
    }
    scan.firstLineLooksLikeNames = looksLikeNames(first);
    setFirstLineNames(scan, scan.firstLineLooksLikeNames);
    return scan;
}

void setFirstLineNames(AsciiScan& scan, bool names)
{
    scan.firstLineNames = names;
    const QStringList& first = scan.samples.front();
    QStringList taken;
    for (size_t n = 0; n < scan.fields.size(); ++n) {
        // A blank or repeated heading (ignoring case) gets its column's default name: "Name",
        // "name", "" become "Name", "Field 2", "Field 3".
        QString name = names ? first.at(static_cast<qsizetype>(n)).trimmed() : QString();
        if (name.isEmpty() || taken.contains(name, Qt::CaseInsensitive))
            name = QStringLiteral("Field ") + QString::number(n + 1);
        taken.append(name);
        scan.fields[n].Name = name;
    }
}

void proposeMatchByName(std::vector<TAsciiFieldInfo>& fields, const std::vector<AsciiTarget>& targets)
{
    // A target label goes to at most one column. Earlier columns claim first, and columns already
    // matched are left as they are.
    auto taken = [&fields](const QString& label) {
        return std::any_of(fields.begin(), fields.end(), [&label](const TAsciiFieldInfo& info) {
            return info.MatchedLabel.compare(label, Qt::CaseInsensitive) == 0;
        });
    };
    for (TAsciiFieldInfo& info : fields) {
        if (!info.MatchedLabel.isEmpty())
            continue;
        const QString fieldName = addressFieldForName(info.Name);
        for (const AsciiTarget& target : targets) {
            const bool named = target.label.compare(info.Name.trimmed(), Qt::CaseInsensitive) == 0
                               || (!fieldName.isEmpty() && target.fieldName == fieldName);
            if (named && !taken(target.label)) {
                info.MatchedLabel = target.label;
                break;
            }
        }
    }
}

AsciiFeed::AsciiFeed(const AsciiScan& scan, const std::vector<TAsciiFieldInfo>& fields,
                     const std::vector<AsciiTarget>& targets)
    : scan_(scan), skipFirstLine_(scan.firstLineNames)
{
    dateFields_.assign(fields.size(), false);
    for (size_t column = 0; column < fields.size(); ++column) {
        if (fields[column].MatchedLabel.isEmpty())
            continue;
        // FieldByDisplayLabel: the first field of that label, ignoring case.
        for (const AsciiTarget& target : targets) {
            if (target.label.compare(fields[column].MatchedLabel, Qt::CaseInsensitive) == 0) {
                columns_.emplace_back(static_cast<int>(column), target.field);
                // A DATE column is flagged so that next() converts its text and refusal() can name
                // a text that is no date.
                dateFields_[column] = target.fieldName == QLatin1String("DATE");
                break;
            }
        }
    }
}

bool AsciiFeed::open(QString* error)
{
    return reader_.open(scan_.path, scan_.facts, error);
}

bool AsciiFeed::next(FieldValues& values)
{
    try {
        if (!started_) {
            started_ = true;
            // The heading line is read past once, on the first call, and its text is kept for the
            // rejects header.
            if (skipFirstLine_) {
                if (!reader_.next(record_))
                    return false;
                firstLineText_ = record_.text;
            }
        }
        if (!reader_.next(record_))
            return false;
    } catch (const CsvError& error) {
        // Reader failures of either kind leave as SourceError, carrying the reader's text.
        throw SourceError(error.text());
    } catch (const std::exception& error) {
        throw SourceError(QString::fromStdString(error.what()));
    }
    values.clear();
    for (const auto& [column, field] : columns_) {
        // A line shorter than the mapping gives an empty value, which the appender leaves as a new
        // record has it.
        QString value = column < record_.values.size() ? record_.values.at(column) : QString();
        if (dateFields_[static_cast<size_t>(column)] && !value.isEmpty())
            value = data::ToStoredDate(value.trimmed());
        values.push_back({field, value});
    }
    return true;
}

std::optional<QString> AsciiFeed::refusal() const
{
    for (const auto& [column, field] : columns_) {
        if (!dateFields_[static_cast<size_t>(column)] || column >= record_.values.size())
            continue;
        const QString value = record_.values.at(column).trimmed();
        // Reports the first non-empty date text that ToStoredDate cannot convert, read from the
        // raw line rather than the converted value.
        if (!value.isEmpty() && data::ToStoredDate(value).isEmpty())
            return QStringLiteral("\"%1\" is no date").arg(value);
    }
    return std::nullopt;
}

QString AsciiFeed::where() const
{
    return QStringLiteral("Line ") + QString::number(record_.firstLine);
}

int AsciiFeed::percent() const
{
    // lineCount is kept at least 1 against a division by zero, and the result is capped at 100:
    // 250 of 1000 lines read gives 25.
    const qint64 total = std::max<qint64>(1, scan_.facts.lineCount);
    return static_cast<int>(std::min<qint64>(100, reader_.linesRead() * 100 / total));
}

QString AsciiFeed::rejectsPath() const
{
    const QString suffix = QFileInfo(scan_.path).suffix();
    // The rejects file keeps the source's extension: for list.csv ".csv" is passed, and for a file
    // without a suffix an empty one is.
    return freeRejectsPath(scan_.path, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QByteArray AsciiFeed::rejectsHeader() const
{
    // The header starts with the source's mark and, when the first line held headings, that line
    // in the source's encoding, so the rejects file begins as the source did.
    QByteArray header = reader_.source().mark();
    if (skipFirstLine_)
        header += reader_.source().encode(firstLineText_ + QStringLiteral("\r\n"));
    return header;
}

QByteArray AsciiFeed::rejectedRecord() const
{
    // Each rejected record is written back in the source's encoding, followed by CR LF.
    return reader_.source().encode(record_.text + QStringLiteral("\r\n"));
}

}  // namespace transfer
