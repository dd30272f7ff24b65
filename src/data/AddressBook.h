#pragma once
// AddressBook: the open address file and the state the main window keeps
// for the whole run, as every other window sees it. The main window
// (TAddressMain) is the one implementation; a window opened from it gets
// this and works on the table it holds.
#include <QString>

namespace platform {
class DataSource;
class DataTable;
}  // namespace platform

namespace data {

class AddressBook {
public:
    virtual ~AddressBook() = default;

    // The open address table (inactive when no file is open) and the data
    // source its controls bind to.
    virtual platform::DataTable& TableQPW() = 0;
    virtual platform::DataSource& DataSourceQPW() = 0;
    // Path of the open address file, empty when none.
    virtual QString CurrentFileName() const = 0;
    // The filter's expression; empty means no filter.
    virtual QString FilterExpression() const = 0;
    // Builds the filter and makes it the table's query; the number of
    // matching records (0 when there is no filter).
    virtual int ApplyFilter() = 0;
    // Tag name of the current sort order, and putting an order back.
    virtual QString CurrentOrder() const = 0;
    virtual void SetCurrentOrder(const QString& tagName) = 0;
    // The identifier tagged records carry.
    virtual QString GlobalTagId() const = 0;
    // When false, the table's after-post, after-edit and after-insert
    // events leave the main window's buttons alone.
    virtual bool TableEventsEnabled() const = 0;
    virtual void setTableEventsEnabled(bool on) = 0;
    // Shows or hides the calculated full-name and city-state-ZIP fields.
    virtual void SetExtraFields(bool visible) = 0;
    // Recomputes every enabled and visible state of the main window.
    virtual void SetButtons() = 0;
};

}  // namespace data
