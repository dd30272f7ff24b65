#include "xbase/RecordScan.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "xbase/Error.h"

namespace xbase {
namespace {

// What one mapping holds: large enough that mapping costs little per
// record, small enough that its pages (which count as the process's
// memory) stay a few megabytes.
constexpr size_t kWindowBytes = size_t{4} << 20;

}  // namespace

RecordScan::RecordScan(const DbfFile& dbf) : dbf_(dbf)
{
    dbf_.writeAppended();
    mappable_ = dbf_.file().descriptor() >= 0 && dbf_.recordLength() > 0;
}

RecordScan::~RecordScan()
{
    unmap();
}

void RecordScan::unmap()
{
    if (base_ != nullptr)
        ::munmap(base_, length_);
    base_ = nullptr;
    count_ = 0;
}

const char* RecordScan::record(uint32_t recno)
{
    if (recno < first_ || recno - first_ >= count_) {
        dbf_.requireRecord(recno);
        if (mappable_)
            map(recno);
        if (!mappable_)
            read(recno);
    }
    return window_ + size_t(recno - first_) * dbf_.recordLength();
}

// Reads the window of records from recno on, where the file cannot be mapped.
void RecordScan::read(uint32_t recno)
{
    const uint64_t length = dbf_.recordLength();
    const uint64_t perWindow = std::max<uint64_t>(1, kWindowBytes / length);
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(dbf_.recordCount() - recno + 1, perWindow));
    count_ = 0;  // stays empty if the read throws
    copy_.resize(count * length);
    dbf_.file().readExact(dbf_.headerLength() + (recno - 1) * length, copy_.data(), copy_.size());
    window_ = copy_.data();
    first_ = recno;
    count_ = count;
}

// Maps the window of records from recno on.
void RecordScan::map(uint32_t recno)
{
    unmap();
    const uint64_t length = dbf_.recordLength();
    const uint64_t offset = dbf_.headerLength() + uint64_t(recno - 1) * length;
    const uint64_t perWindow = std::max<uint64_t>(1, kWindowBytes / length);
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(dbf_.recordCount() - recno + 1, perWindow));
    const uint64_t end = offset + count * length;
    struct stat status {};
    if (::fstat(dbf_.file().descriptor(), &status) != 0) {
        mappable_ = false;
        return;
    }
    if (static_cast<uint64_t>(status.st_size) < end)
        throw Error(ErrorKind::Corrupt,
                    "the file ends at " + std::to_string(status.st_size) + " bytes, before record " +
                        std::to_string(recno + count - 1) + " ends",
                    dbf_.path());
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t start = offset / page * page;
    void* mapped = ::mmap(nullptr, end - start, PROT_READ, MAP_SHARED | MAP_POPULATE, dbf_.file().descriptor(),
                          static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        mappable_ = false;
        return;
    }
    base_ = static_cast<char*>(mapped);
    length_ = end - start;
    window_ = base_ + (offset - start);
    first_ = recno;
    count_ = count;
}

}  // namespace xbase
