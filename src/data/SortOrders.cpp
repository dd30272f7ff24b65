/*
 * Holds the sort order table and the lookups between names, tags and menu captions. It also
 * applies an order to a table and runs the search box's seek in that order. Both table routines
 * work only in Browse state, and both put the engine back as it was when they give up.
 */
#include "data/SortOrders.h"

#include "data/FilterQuery.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "platform/system/ExceptionText.h"

namespace data {

// clang-format off
const std::array<SortOrder, 14> kSortOrders = {{
    {"&Last Name",    "Last Name",    "LNAME"},
    {"&First Name",   "First Name",   "FNAME"},
    {"&Title",        "Title",        "TITLE"},
    {"&Organization", "Organization", "ORG"},
    {"&Street",       "Street",       "STREET"},
    {"&City",         "City",         "CITY"},
    {"&State",        "State",        "STATE"},
    {"&Zip",          "Zip",          "ZIP"},
    {"&Country",      "Country",      "COUNTRY"},
    {"&Phone",        "Phone",        "PHONE"},
    {"&E-mail",       "E-mail",       "EMAIL"},
    {"&Fax",          "Fax",          "FAX"},
    {"&Date",         "Date",         "DATE"},
    {"&Codes",        "Codes",        "CODES"},
}};
// clang-format on

const SortOrder* sortOrderNamed(const QString& name)
{
    // The first entry whose name matches wins; the comparison ignores letter case.
    for (const SortOrder& order : kSortOrders)
        if (name.compare(QLatin1String(order.name), Qt::CaseInsensitive) == 0)
            return &order;
    return nullptr;
}

const SortOrder* sortOrderOfTag(const QString& tag)
{
    for (const SortOrder& order : kSortOrders)
        if (tag.compare(QLatin1String(order.tag), Qt::CaseInsensitive) == 0)
            return &order;
    return nullptr;
}

QString orderNameOfCaption(const QString& caption)
{
    // Example: "&Last Name" gives "Last Name". The first character is dropped whatever it is.
    return caption.mid(1, 30);
}

bool captionShowsOrder(const QString& caption, const QString& name)
{
    // Unlike orderNameOfCaption, this comparison has no 30-character limit.
    return caption.mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

QString sortStatusText(const QString& name)
{
    return QStringLiteral("Sorted by ") + name;
}

bool setTableOrder(platform::DataTable& table, const QString& tag)
{
    if (tag.isEmpty())
        return true;
    xbase::Table* engine = table.engine();
    if (!engine || table.state() != platform::DataState::Browse)
        return false;
    // Kept so that a failed switch can go back to the order that was in force.
    const int before = engine->order();
    const std::optional<QString> failure = platform::failureOf([&] {
        engine->setOrder(tag.toStdString());
        table.resyncCursor();
    });
    if (failure) {
        // Back to the order that was; if even that fails the table keeps
        // whatever order it has and the next move shows the records in it.
        (void)platform::failureOf([&] {
            engine->setOrder(before);
            table.resyncCursor();
        });
        return false;
    }
    return true;
}

bool searchStartingWith(platform::DataTable& table, const QString& text)
{
    // The text is upper-cased and then encoded. A character outside the code page gives no key,
    // which is treated like an empty text.
    const std::optional<std::string> key = platform::Cp1252::tryEncode(upperAscii(text));
    xbase::Table* engine = table.engine();
    if (!key || key->empty() || !engine || table.state() != platform::DataState::Browse)
        return false;
    // Zero means there was no record to return to, so a miss then leaves the engine where the seek
    // put it.
    const uint32_t remembered = engine->recno();
    const bool exact = engine->exact();
    const bool soft = engine->softSeek();
    // Turning exact off lets a shorter key match a longer one. Soft seek lets the seek stop at the
    // next key on a miss.
    engine->setExact(false);
    engine->setSoftSeek(true);
    bool found = false;
    // A failing seek counts as a miss: the search box tells nothing either way.
    (void)platform::failureOf([&] { found = engine->seek(*key); });
    // Both settings are restored whether the seek hit, missed or failed.
    engine->setSoftSeek(soft);
    engine->setExact(exact);
    if (!found && remembered > 0)
        (void)platform::failureOf([&] { engine->go(remembered); });
    // Run in every case, since either the seek or the return to the remembered record may have
    // moved the engine.
    table.resyncCursor();
    return found;
}

}  // namespace data
