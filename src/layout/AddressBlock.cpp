/*
 * Reads the address fields of a table's current record, lists the switched-on fields that the
 * table lacks, and builds the lines of the block. readAddressValues copies each field into
 * AddressValues by its field name. composeAddress then works only on those strings and the
 * switches, so it needs no table. Each part is joined to the blank after it and then stripped of
 * leading spaces, so an empty part leaves nothing behind.
 */
#include "layout/AddressBlock.h"

#include "layout/FieldLookup.h"
#include "platform/db/DataTable.h"

namespace layout {

namespace {

// Strips leading spaces only. An empty part plus its blank, " ", becomes "", so the part and its
// separator vanish together.
QString trimLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

// A null table or an absent field both give an empty string.
QString valueOf(const platform::DataTable* table, const char* name)
{
    const platform::DataField* field = table ? table->findField(QString::fromLatin1(name)) : nullptr;
    return field ? field->asString() : QString();
}

}  // namespace

AddressValues readAddressValues(const platform::DataTable* table)
{
    // An inactive table gives a default AddressValues, which is all empty strings.
    if (!table || !table->isActive())
        return {};
    return {valueOf(table, "PREFIX"), valueOf(table, "FNAME"),   valueOf(table, "MIDDLE"),
            valueOf(table, "LNAME"),  valueOf(table, "TITLE"),   valueOf(table, "ORG"),
            valueOf(table, "STREET"), valueOf(table, "STREET2"), valueOf(table, "CITY"),
            valueOf(table, "STATE"),  valueOf(table, "ZIP"),     valueOf(table, "COUNTRY"),
            valueOf(table, "PHONE")};
}

QStringList missingAddressFields(const platform::DataTable* table, const AddressSwitches& s)
{
    if (!table || !table->isActive())
        return {};
    // The pairs are in record order, and that order is the order of the result. The four name
    // fields share useName; CITY and STATE share useCityState.
    const std::pair<bool, const char*> needed[] = {
        {s.useName, "PREFIX"},  {s.useName, "FNAME"},        {s.useName, "MIDDLE"},    {s.useName, "LNAME"},
        {s.useTitle, "TITLE"},  {s.useCompany, "ORG"},       {s.useStreet, "STREET"},  {s.useStreet2, "STREET2"},
        {s.useCityState, "CITY"}, {s.useCityState, "STATE"}, {s.useZip, "ZIP"},        {s.useCountry, "COUNTRY"},
        {s.usePhone, "PHONE"},
    };
    QStringList missing;
    for (const auto& [used, name] : needed) {
        if (used && !table->findField(QString::fromLatin1(name)))
            missing.append(QString::fromLatin1(name));
    }
    return missing;
}

QStringList composeAddress(const AddressValues& v, const AddressSwitches& s)
{
    QStringList lines;
    const QString blankSpace = QStringLiteral(" ");
    // Only an exactly empty string is dropped; a line made only of spaces is still appended.
    auto add = [&](const QString& line) {
        if (!line.isEmpty())
            lines.append(line);
    };
    if (s.useName) {
        // A blank middle name gets no period, so no stray "." appears; "Q" becomes "Q.".
        const QString middle = isBlank(v.middle) ? v.middle : v.middle + QLatin1Char('.');
        // Example: prefix "", first "Ann", middle "", last "Lee" gives "" + "Ann " + "" + "Lee ",
        // which is "Ann Lee ".
        add(trimLeft(v.prefix + blankSpace) + trimLeft(v.first + blankSpace) + trimLeft(middle + blankSpace)
            + trimLeft(v.last + blankSpace));
    }
    if (s.useTitle)
        add(v.title);
    if (s.useCompany)
        add(v.organisation);
    if (s.useStreet)
        add(v.street);
    if (s.useStreet2)
        add(v.street2);

    using Zip = TZipFormatOptions;
    // These two flags matter only when the city/state or country switch is off; the ZIP then gets
    // a line of its own.
    const bool zipWithCity = s.useZip && (s.zipOptions == Zip::zoAfterState || s.zipOptions == Zip::zoBeforeCity);
    const bool zipWithCountry =
        s.useZip && (s.zipOptions == Zip::zoAfterCountry || s.zipOptions == Zip::zoBeforeCountry);
    if (s.useCityState && s.useZip && s.zipOptions == Zip::zoAfterState) {
        // Example: "Reno", "NV", "89501" gives "Reno  NV 89501", with two blanks after the city.
        // With everything empty the line is " ", so isBlank is tested here because add would keep
        // that line.
        const QString line = trimLeft(v.city + blankSpace) + blankSpace + trimLeft(v.state + blankSpace) + trimLeft(v.zip);
        if (!isBlank(line))
            lines.append(line);
    } else if (s.useCityState && s.useZip && s.zipOptions == Zip::zoBeforeCity) {
        // The ZIP-first line keeps a trailing blank after the state.
        add(trimLeft(v.zip + blankSpace) + trimLeft(v.city + blankSpace) + trimLeft(v.state + blankSpace));
    } else if (s.useCityState) {
        add(trimLeft(v.city + blankSpace) + trimLeft(v.state));
    } else if (zipWithCity) {
        add(trimLeft(v.zip));
    }

    // The country line follows the same pattern as the city line, with the ZIP placed after or
    // before the country.
    if (s.useCountry && s.useZip && s.zipOptions == Zip::zoAfterCountry)
        add(trimLeft(v.country + blankSpace) + trimLeft(v.zip));
    else if (s.useCountry && s.useZip && s.zipOptions == Zip::zoBeforeCountry)
        add(trimLeft(v.zip + blankSpace) + trimLeft(v.country));
    else if (s.useCountry)
        add(trimLeft(v.country));
    else if (zipWithCountry)
        add(trimLeft(v.zip));

    if (s.usePhone)
        add(v.phone);
    // Capitals are applied after the lines are built, so they affect only the letters a to z.
    if (s.upperCase) {
        for (QString& line : lines)
            line = upperAscii(line);
    }
    return lines;
}

}  // namespace layout
