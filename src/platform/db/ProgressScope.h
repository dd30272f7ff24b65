#pragma once
// ProgressScope: gives an engine table a progress callback (0..100, called
// by pack and tag builds) for a scope, and takes it away again when the
// scope ends, also when an exception leaves it. The callback usually refers
// to a window's bar or to locals of the caller; the table must not keep a
// callback that outlives them.
//
//     {
//         ProgressScope progress(table, [&](int percent) { bar->setValue(percent); });
//         table.pack();
//     }   // the table reports to no one again
//
// The callback may be changed within the scope with table.setProgress(); it
// is removed at the end all the same. The table is not owned and must
// outlive the guard.
#include <utility>

#include "xbase/Table.h"

namespace platform {

class ProgressScope {
public:
    ProgressScope(xbase::Table& table, xbase::ProgressFn progress) : table_(table)
    {
        table_.setProgress(std::move(progress));
    }
    ~ProgressScope() { table_.setProgress({}); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    xbase::Table& table_;
};

}  // namespace platform
