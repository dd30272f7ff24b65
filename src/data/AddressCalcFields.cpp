/*
 * Computes the calculated fields of each address record shown, and shows or hides the three name
 * and address fields together. Tagged and DisplayDate are set on every call; the other three
 * depend on FullName's visibility, which setExtraFieldsVisible toggles with them.
 */
#include "data/AddressCalcFields.h"

#include "data/StoredDate.h"
#include "data/TrimBlanks.h"
#include "platform/db/DataTable.h"

namespace data {

namespace {

// The three fields whose visibility setExtraFieldsVisible sets in one step, so FullName's
// visibility stands for all three.
const char* const kExtraFields[] = {"FullName", "FullNameWithPrefix", "CityStateZip"};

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

    // Hidden FullName ends the work here, so these fields stay empty.
    if (!table.fieldByName(QStringLiteral("FullName"))->isVisible())
        return;
    const QString first = value("FNAME");
    const QString middle = value("MIDDLE");
    const QString last = value("LNAME");
    // The table cuts each to its width of 35.
    set("FullName", TrimTrailingBlanks(first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
    set("FullNameWithPrefix",
        TrimBlanks(value("PREFIX") + QLatin1Char(' ') + first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
    set("CityStateZip", TrimLeadingBlanks(value("CITY") + QLatin1Char(' ')) + TrimLeadingBlanks(value("STATE") + QLatin1Char(' '))
                            + value("ZIP"));
}

void setExtraFieldsVisible(platform::DataTable& table, bool visible)
{
    for (const char* name : kExtraFields)
        table.fieldByName(QLatin1String(name))->setVisible(visible);
}

}  // namespace data
