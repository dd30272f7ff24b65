/*
 * Decides which source field goes to which address field for imports. asciiTargets and dbfTargets
 * list the destination fields a text or DBF import may fill, in the engine's field order.
 * proposeDbfMatch pairs DBF source fields with those targets by name under the type rule of suits,
 * and dbfTransfers turns the chosen pairing into FieldTransfer entries. Older address files use
 * the fixed kOlderPairs table instead, after missingOlderField has checked that the source has
 * every field its version lists.
 */
#include "transfer/core/Matching.h"

#include <algorithm>

#include "platform/db/DataTable.h"

namespace transfer {
namespace {

// Every field a version 1 file must have; missingOlderField reports the first one absent, in this
// order.
const char* const kVersion1Fields[] = {"LNAME", "FNAME", "MIDDLE", "TITLE",  "ORG",   "STREET", "CITY",
                                       "STATE", "ZIP",   "COUNTRY", "PHONE", "EMAIL", "FAX",    "NOTES",
                                       "PREFIX", "CARRIER", "DATE", "MEMO"};
const char* const kVersion2Fields[] = {"LNAME", "FNAME",  "MIDDLE", "TITLE", "ORG",   "STREET", "STREET2", "CITY",
                                       "STATE", "ZIP",    "COUNTRY", "PHONE", "PHONE2", "EMAIL", "FAX",    "CODES",
                                       "PREFIX", "DATE",  "USER1",  "USER2", "ISDEL", "MEMO",   "TAG"};

// Source field -> address field, and the versions that carry it.
struct OlderPair {
    const char* source;
    const char* target;
    ValueConversion conversion;
    bool version1;
    bool version2;
};
// A source name may appear twice with a different version flag on each: version 1 keeps its notes
// in NOTES, which go to CODES, and its DATE is converted as a stored date, while version 2 copies
// DATE as text.
constexpr OlderPair kOlderPairs[] = {
    {"LNAME", "LNAME", ValueConversion::Text, true, true},
    {"FNAME", "FNAME", ValueConversion::Text, true, true},
    {"PREFIX", "PREFIX", ValueConversion::Text, true, true},
    {"MIDDLE", "MIDDLE", ValueConversion::Text, true, true},
    {"TITLE", "TITLE", ValueConversion::Text, true, true},
    {"ORG", "ORG", ValueConversion::Text, true, true},
    {"STREET", "STREET", ValueConversion::Text, true, true},
    {"CITY", "CITY", ValueConversion::Text, true, true},
    {"STATE", "STATE", ValueConversion::Text, true, true},
    {"ZIP", "ZIP", ValueConversion::Text, true, true},
    {"COUNTRY", "COUNTRY", ValueConversion::Text, true, true},
    {"PHONE", "PHONE", ValueConversion::Text, true, true},
    {"FAX", "FAX", ValueConversion::Text, true, true},
    {"EMAIL", "EMAIL", ValueConversion::Text, true, true},
    {"CODES", "CODES", ValueConversion::Text, false, true},
    {"STREET2", "STREET2", ValueConversion::Text, false, true},
    {"PHONE2", "PHONE2", ValueConversion::Text, false, true},
    {"USER1", "USER1", ValueConversion::Text, false, true},
    {"USER2", "USER2", ValueConversion::Text, false, true},
    {"ISDEL", "ISDEL", ValueConversion::Text, false, true},
    {"DATE", "DATE", ValueConversion::Text, false, true},
    {"NOTES", "CODES", ValueConversion::Text, true, false},
    {"DATE", "DATE", ValueConversion::StoredDate, true, false},
    {"MEMO", "MEMO", ValueConversion::MemoLines, true, true},
};

int engineField(const platform::DataTable& table, const QString& name)
{
    // Asks the engine directly, so the number is the file's field number; callers treat a negative
    // number as no such field.
    return table.engine()->fieldIndex(name.toStdString());
}

}  // namespace

std::vector<AsciiTarget> asciiTargets(const platform::DataTable& destination)
{
    std::vector<AsciiTarget> targets;
    for (int i = 0; i < destination.fieldCount(); ++i) {
        const platform::DataField* field = destination.field(i);
        // Calculated fields and fields that are not strings cannot take text from a line, so they
        // are skipped.
        if (field->isCalculated() || field->dataType() != platform::FieldDataType::String)
            continue;
        const bool date = field->fieldName().compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0;
        // Hidden fields are left out, except DATE, which is offered even when hidden.
        if (!field->isVisible() && !date)
            continue;
        targets.push_back({engineField(destination, field->fieldName()), field->displayLabel(),
                           field->fieldName().toUpper()});
    }
    // Field order, as the file has them.
    std::sort(targets.begin(), targets.end(), [](const AsciiTarget& a, const AsciiTarget& b) { return a.field < b.field; });
    return targets;
}

std::vector<DbfTarget> dbfTargets(const platform::DataTable& destination)
{
    std::vector<DbfTarget> targets;
    for (int i = 0; i < destination.fieldCount(); ++i) {
        const platform::DataField* field = destination.field(i);
        const QString name = field->fieldName().toUpper();
        // ISDEL and TAG are never offered as DBF targets, and every memo target is labelled
        // "Memo".
        if (field->isCalculated() || name == QLatin1String("ISDEL") || name == QLatin1String("TAG"))
            continue;
        DbfTarget target;
        target.field = engineField(destination, name);
        target.fieldName = name;
        target.memo = field->dataType() == platform::FieldDataType::Memo;
        target.date = name == QLatin1String("DATE");
        target.label = target.memo ? QStringLiteral("Memo") : field->displayLabel();
        targets.push_back(target);
    }
    std::sort(targets.begin(), targets.end(), [](const DbfTarget& a, const DbfTarget& b) { return a.field < b.field; });
    return targets;
}

bool suits(const SourceField& source, const DbfTarget& target)
{
    // A memo target takes only a memo source, and DATE takes a date field or a character field
    // (type 'C'). Any other target takes a source that is neither memo nor date, so a numeric N
    // field can fill a text field.
    if (target.memo)
        return source.memo;
    if (target.date)
        return source.isDate || source.type == 'C';
    return !source.memo && !source.isDate;
}

std::vector<int> proposeDbfMatch(const std::vector<SourceField>& sources, const std::vector<DbfTarget>& targets)
{
    std::vector<int> match(sources.size(), -1);
    std::vector<bool> taken(targets.size(), false);
    // Greedy in source order: each source takes the first free target whose label or field name
    // equals its name in any letter case, and a taken target is never offered again, so of two
    // sources named "Email" only the first is matched. A memo source takes the first free memo
    // target, whatever its name.
    for (size_t s = 0; s < sources.size(); ++s) {
        for (size_t t = 0; t < targets.size(); ++t) {
            if (taken[t])
                continue;
            const DbfTarget& target = targets[t];
            const bool named = sources[s].memo
                                   ? target.memo
                                   : (target.label.compare(sources[s].name, Qt::CaseInsensitive) == 0
                                      || target.fieldName.compare(sources[s].name, Qt::CaseInsensitive) == 0);
            // A name match the type rule forbids is not proposed.
            if (named && suits(sources[s], target)) {
                match[s] = static_cast<int>(t);
                taken[t] = true;
                break;
            }
        }
    }
    return match;
}

std::vector<FieldTransfer> dbfTransfers(const std::vector<SourceField>& sources, const std::vector<DbfTarget>& targets,
                                        const std::vector<int>& match)
{
    std::vector<FieldTransfer> transfers;
    // Runs over the shorter of sources and match; -1 means that the source is not imported.
    for (size_t s = 0; s < sources.size() && s < match.size(); ++s) {
        if (match[s] < 0)
            continue;
        const DbfTarget& target = targets[static_cast<size_t>(match[s])];
        // The DATE target gets the DateField conversion; every other target, memo included,
        // receives text.
        transfers.push_back({&sources[s], target.field, target.date ? ValueConversion::DateField : ValueConversion::Text});
    }
    return transfers;
}

std::optional<QString> missingOlderField(const DbfSource& source, OlderVersion version)
{
    auto check = [&source](const auto& names) -> std::optional<QString> {
        for (const char* name : names)
            if (!source.findField(QLatin1String(name)))
                return QLatin1String(name);
        return std::nullopt;
    };
    return version == OlderVersion::Version1 ? check(kVersion1Fields) : check(kVersion2Fields);
}

std::vector<FieldTransfer> olderTransfers(const DbfSource& source, const platform::DataTable& destination,
                                          OlderVersion version)
{
    std::vector<FieldTransfer> transfers;
    for (const OlderPair& pair : kOlderPairs) {
        // Pairs the chosen version does not carry are skipped, and a pair whose source or
        // destination field is absent is left out.
        if (!(version == OlderVersion::Version1 ? pair.version1 : pair.version2))
            continue;
        const SourceField* field = source.findField(QLatin1String(pair.source));
        const int target = engineField(destination, QLatin1String(pair.target));
        if (field && target >= 0)
            transfers.push_back({field, target, pair.conversion});
    }
    return transfers;
}

std::vector<QString> fieldLabels(const platform::DataTable& destination)
{
    // Indexed by engine field number and sized for every engine field; the positions of calculated
    // fields, and of fields the engine does not find, stay empty.
    std::vector<QString> labels(destination.engine()->fields().size());
    for (int i = 0; i < destination.fieldCount(); ++i) {
        const platform::DataField* field = destination.field(i);
        const int index = field->isCalculated() ? -1 : engineField(destination, field->fieldName());
        if (index >= 0)
            labels[static_cast<size_t>(index)] = field->dataType() == platform::FieldDataType::Memo
                                                     ? QStringLiteral("Memo")
                                                     : field->displayLabel();
    }
    return labels;
}

}  // namespace transfer
