#pragma once
// The fourteen sort orders of the "&Sort" menu: menu caption, order name
// (the caption without its "&") and the index tag it selects, in menu
// order. The menu, the search box's order list and the status line
// "Sorted by ..." are all made from this one table.
#include <QString>

#include <array>

namespace platform {
class DataTable;
}

namespace data {

struct SortOrder {
    const char* caption;  // menu caption, with its "&"
    const char* name;     // shown in "Sorted by " + name and in the search box
    const char* tag;      // the index tag
};

extern const std::array<SortOrder, 14> kSortOrders;

// The order a name stands for, compared without regard to letter case
// ("city", "E-MAIL"); nullptr for any other name.
const SortOrder* sortOrderNamed(const QString& name);
// The order whose tag this is (any letter case); nullptr for none.
const SortOrder* sortOrderOfTag(const QString& tag);
// The order name a menu caption gives: the caption from its second
// character, at most 30 characters.
QString orderNameOfCaption(const QString& caption);
// Whether a menu item carries the check mark for the order name: its
// caption from the second character equals the name, letter case aside.
bool captionShowsOrder(const QString& caption, const QString& name);
// "Sorted by " + the name as given.
QString sortStatusText(const QString& name);

// Makes the tag the table's order, keeping the current record current;
// nothing for an empty tag. False when the table refused (no such tag, a
// record being edited, a read failure): the order is then as it was.
bool setTableOrder(platform::DataTable& table, const QString& tag);

// The search box's seek: the first record of the current order whose key
// begins with the text in upper case (as UPPER has it), with exact
// comparison off and soft seek on for the seek only. Found: that record is
// current. Not found, or the seek failed: the record that was current stays
// current. Nothing is sought for an empty text. Requires: Browse state.
bool searchStartingWith(platform::DataTable& table, const QString& text);

}  // namespace data
