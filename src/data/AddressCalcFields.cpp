#include "data/AddressCalcFields.h"

#include "data/StoredDate.h"
#include "platform/db/DataTable.h"

namespace data {

namespace {

const char* const kExtraFields[] = {"FullName", "FullNameWithPrefix", "CityStateZip"};

QString trimLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

QString trimTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString trimBlanks(const QString& text)
{
    return trimLeadingBlanks(trimTrailingBlanks(text));
}

}  // namespace

void calculateAddressFields(platform::DataTable& table, const QString& globalTagId)
{
    auto value = [&table](const char* name) { return table.fieldByName(QLatin1String(name))->asString(); };
    auto set = [&table](const char* name, const QString& text) {
        table.fieldByName(QLatin1String(name))->setAsString(text);
    };

    table.fieldByName(QStringLiteral("Tagged"))
        ->setAsBoolean(!globalTagId.isEmpty() && value("TAG") == globalTagId);
    set("DisplayDate", FormatStoredDate(value("DATE")));

    if (!table.fieldByName(QStringLiteral("FullName"))->isVisible())
        return;
    const QString first = value("FNAME");
    const QString middle = value("MIDDLE");
    const QString last = value("LNAME");
    // The table cuts each to its width of 35.
    set("FullName", trimTrailingBlanks(first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
    set("FullNameWithPrefix",
        trimBlanks(value("PREFIX") + QLatin1Char(' ') + first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
    set("CityStateZip", trimLeadingBlanks(value("CITY") + QLatin1Char(' ')) + trimLeadingBlanks(value("STATE") + QLatin1Char(' '))
                            + value("ZIP"));
}

void setExtraFieldsVisible(platform::DataTable& table, bool visible)
{
    for (const char* name : kExtraFields)
        table.fieldByName(QLatin1String(name))->setVisible(visible);
}

}  // namespace data
