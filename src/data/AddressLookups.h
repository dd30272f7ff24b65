#pragma once
// Look-ups of the Add sequence in the open address table itself: the city
// and state of a ZIP code already in the file, and a record with the same
// last and first name.
//
// Both look past the user's filter: they search every record that is not
// deleted (query "!ISDEL"), so a filter never hides a duplicate or a known
// ZIP code from the check. Whatever happens — found, not found, a failure —
// they put back the table's record, order, query and exact setting, and the
// controls bound to the table see nothing of the search.
//
// Requires: the table open with the address fields, in Browse state, its
// index holding the LNAME and ZIP tags. Failures of the engine throw
// xbase::Error after everything was put back.
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class DataTable;
}

namespace data {

struct CityState {
    QString city;
    QString state;
};

// The city and state of the first record, in ZIP order, whose ZIP begins
// with the given one (letter case aside: "k1a" finds "K1A 0B1"). Nothing
// for a blank ZIP or when no record has it.
std::optional<CityState> FillCityState(platform::DataTable& table, const QString& zip);

// A record found by findDuplicateName, with the values the question shows.
struct DuplicateName {
    uint32_t recno = 0;
    bool inView = false;  // the user's filter shows it
    QString firstName, lastName, street, city, state, zip;
};

// The first record whose last and first names equal the given ones,
// letter case aside, compared over the file's full LNAME and FNAME widths
// (so "Ma" does not find "MARY"). Nothing when either name is blank.
std::optional<DuplicateName> findDuplicateName(platform::DataTable& table, const QString& first, const QString& last);

// The key of the LNAME tag for the names: each upper-cased as UPPER does
// and padded or cut to its field's width.
QString duplicateNameKey(const QString& first, const QString& last, int firstWidth, int lastWidth);

// "Possible duplicate: " and the found record's name and address, ending in
// "Continue adding?", with CR LF line breaks.
QString duplicateQuestion(const DuplicateName& found);

}  // namespace data
