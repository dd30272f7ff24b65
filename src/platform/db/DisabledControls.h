#pragma once
// DisabledControls: holds a DataTable's display for a scope. The
// constructor calls disableControls(), so the bound controls stop following
// the table; the destructor calls enableControls(), also when an exception
// leaves the scope, and the controls get one refresh for all that happened.
// Scopes nest, as the table's own counter does.
//
//     {
//         DisabledControls held(table);
//         table.close();
//         table.open(path, mode);   // the controls see only the end result
//     }
//
// The table is not owned and must outlive the guard.
#include "platform/db/DataTable.h"

namespace platform {

class DisabledControls {
public:
    explicit DisabledControls(DataTable& table) : table_(table) { table_.disableControls(); }
    ~DisabledControls() { table_.enableControls(); }
    DisabledControls(const DisabledControls&) = delete;
    DisabledControls& operator=(const DisabledControls&) = delete;

private:
    DataTable& table_;
};

}  // namespace platform
