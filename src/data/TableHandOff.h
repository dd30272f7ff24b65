#pragma once
// TableHandOff: what the main window saves before it lends the address
// table to another window, and puts back afterwards whatever happened —
// also when that window throws. Create it just before the window runs and
// let it go out of scope after the window is freed:
//
//     {
//         data::TableHandOff handOff(book, {.suspendDisplay = true, .eventsOff = true});
//         TSomeWindow window(book, parent);
//         window.exec();
//     }   // query text, record, order, display and events are back
//
// On leaving: the query text saved is set again (restoreQuery), any scope is
// cleared, the saved record becomes current again when its number is above
// 0 (restoreRecord), the sort order is put back (restoreOrder), the display
// is resumed, the table events are switched on. Each step is done even when
// an earlier one fails; a failure is not thrown from the destructor but
// kept for restoreFailure().
#include <QString>

#include <cstdint>
#include <optional>

namespace data {

class AddressBook;

struct HandOffOptions {
    bool suspendDisplay = true;  // hold the bound controls meanwhile
    bool eventsOff = true;       // TableEventsEnabled false meanwhile
    bool restoreQuery = true;    // the query text saved before
    bool restoreRecord = true;   // the record number saved before
    bool restoreOrder = true;    // CurrentOrder back
};

class TableHandOff {
public:
    TableHandOff(AddressBook& book, HandOffOptions options);
    ~TableHandOff();
    TableHandOff(const TableHandOff&) = delete;
    TableHandOff& operator=(const TableHandOff&) = delete;

    // What was saved.
    const QString& savedQuery() const { return query_; }
    uint32_t savedRecord() const { return record_; }

    // Puts everything back now (the destructor then does nothing) and
    // returns the text of the first step that failed, if any.
    std::optional<QString> restore();

private:
    AddressBook& book_;
    HandOffOptions options_;
    QString query_;
    QString order_;
    uint32_t record_ = 0;
    bool restored_ = false;
};

}  // namespace data
