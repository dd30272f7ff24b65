#pragma once
// FoundRecordsIndex: the temporary index of a check — an empty standalone
// index (IDX) on the address table, into which the check puts the key of
// every record it flags. Made the table's order, it shows the flagged
// records only, sorted by its key; records edited afterwards keep their
// place by their new key, and no other record ever enters it.
//
// The index is closed and its file deleted when the object goes (or at
// remove()), whatever happened meanwhile; a file of the same name left by
// an earlier run is replaced when it is created.
// Requires: the table stays open while the object lives.
#include <QString>

#include <string>

#include "xbase/Table.h"

namespace cleanup {

class FoundRecordsIndex {
public:
    // Creates the empty index at path; throws xbase::Error when it cannot be
    // created (nothing is left behind then).
    FoundRecordsIndex(xbase::Table& table, const QString& path, const std::string& keyExpression);
    ~FoundRecordsIndex();
    FoundRecordsIndex(const FoundRecordsIndex&) = delete;
    FoundRecordsIndex& operator=(const FoundRecordsIndex&) = delete;

    const QString& path() const { return path_; }
    // The engine order number of the index; 0 once removed.
    int ordinal() const { return ordinal_; }
    // Adds the current record's key (once however often called).
    void add();
    // Closes the index and deletes its file. No exception: a failure to
    // close or delete is what a later run's create overcomes.
    void remove() noexcept;

private:
    xbase::Table& table_;
    QString path_;
    int ordinal_ = 0;
};

}  // namespace cleanup
