#pragma once
// RecordScan: every record of a table in file order, for a pass over all of
// them (an index build gathering keys). The records are read through a
// window of the file mapped into memory, a few megabytes at a time, so that
// a pass costs no copy of the records; where the file cannot be mapped the
// window is read instead.
//
// The window is mapped only after the file was seen to hold it (a file cut
// short while mapped would fault): Error(Corrupt) when it does not.
// Requires: no changes to the table during the scan, and that the table's
// file is held exclusively (a mapped file must not shrink under it). Apart
// from making it, a scan touches nothing of the DbfFile but its descriptor:
// several threads may each scan the same table with a scan of their own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "xbase/DbfFile.h"

namespace xbase {

class RecordScan {
public:
    explicit RecordScan(const DbfFile& dbf);
    ~RecordScan();
    RecordScan(const RecordScan&) = delete;
    RecordScan& operator=(const RecordScan&) = delete;

    // The bytes of record recno (1..recordCount), valid until the next call.
    // Records are asked for in ascending order; others are read as well.
    const char* record(uint32_t recno);

private:
    void map(uint32_t recno);
    void unmap();
    void read(uint32_t recno);

    const DbfFile& dbf_;
    bool mappable_ = true;
    char* base_ = nullptr;     // the mapping, from a page boundary
    size_t length_ = 0;
    const char* window_ = nullptr;  // record first_ in the mapping or the copy
    uint32_t first_ = 0;       // the window's records: first_ .. first_ + count_ - 1
    uint32_t count_ = 0;
    std::vector<char> copy_;  // the window read, where the file cannot be mapped
};

}  // namespace xbase
