/*
 * Reads and writes the header, the field list and the fixed-length records of a DBF table.
 * readHeader checks the sizes, and readFields derives each field's offset, memo role and null-flag
 * bit. Reads are served from a large window filled by sequential reads, from a direct-mapped cache
 * for jumps, or from an optional read-ahead worker. A bitmap keeps the deletion marks already
 * seen, and all of this is mutable so that reads stay const. Appends may be buffered in pending_,
 * and reads, writes and read-ahead scheduling write that buffer out first. writeCount puts the
 * record count and the date into the header.
 */
#include "xbase/DbfFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"
#include "xbase/FieldCodec.h"

namespace xbase {
namespace {

// The file's layout: FORMAT.md, "DBF table".
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kDescriptorSize = 32;
// Offsets in the header.
constexpr uint32_t kAtVersion = 0;
constexpr uint32_t kAtUpdateDate = 1;     // year - 1900, month, day
constexpr uint32_t kAtRecordCount = 4;    // 4 bytes
constexpr uint32_t kAtHeaderLength = 8;   // 2 bytes
constexpr uint32_t kAtRecordLength = 10;  // 2 bytes
constexpr uint32_t kAtTableFlags = 28;    // 0x01: a production index exists
constexpr uint32_t kAtCodePage = 29;
constexpr unsigned char kHasProductionIndex = 0x01;
// Offsets in a field descriptor.
constexpr uint32_t kAtFieldType = 11;
constexpr uint32_t kAtFieldOffset = 12;   // 4 bytes
constexpr uint32_t kAtFieldWidth = 16;
constexpr uint32_t kAtFieldDecimals = 17;
constexpr uint32_t kAtFieldFlags = 18;
constexpr unsigned char kFieldsEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr uint8_t kCodePage1252 = 0x03;
// With 100-byte records a window holds 262144 / 100 = 2621 records.
constexpr size_t kWindowBytes = 256 * 1024;
// Records read out of order are kept in a cache of about this size.
constexpr size_t kRecordCacheBytes = 4 * 1024 * 1024;

// Each accepted version byte selects one flavor. Any other byte returns false and leaves flavor
// untouched.
bool flavorOf(uint8_t version, DbfFlavor& flavor)
{
    switch (version) {
    case 0x03: case 0x83: flavor = DbfFlavor::DBase3; return true;
    case 0x8B: case 0x8E: flavor = DbfFlavor::DBase4; return true;
    case 0xF5: case 0xFB: flavor = DbfFlavor::FoxPro; return true;
    case 0x30: case 0x31: case 0x32: flavor = DbfFlavor::VisualFoxPro; return true;
    default: return false;
    }
}

// strchr also finds the string's terminating zero, so '\0' has to be refused separately.
bool isKnownType(char type)
{
    return std::strchr("CNFLDMIBYTGPWVQ0", type) != nullptr && type != '\0';
}

bool validName(const std::string& name)
{
    if (name.empty() || name.size() > 10 || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the six types named in the switch can be created, and every other type is refused. All
// problems are reported as InvalidArgument and name the field.
void checkDefinition(const FieldSpec& definition, const std::string& path)
{
    auto bad = [&](const std::string& why) {
        throw Error(ErrorKind::InvalidArgument, "Field " + definition.name + ": " + why, path);
    };
    if (!validName(definition.name))
        bad("a field name has 1 to 10 letters, digits or underscores and starts with a letter");
    switch (definition.type) {
    case FieldType::Character:
        if (definition.length < 1 || definition.length > 254) bad("width must be 1 to 254");
        if (definition.decimals != 0) bad("a character field has no decimals");
        break;
    case FieldType::Numeric:
    case FieldType::Float:
        if (definition.length < 1 || definition.length > 20) bad("width must be 1 to 20");
        // Decimals need room for a point and a digit before it. Width 8 allows 0 to 6 decimals,
        // and width 1 or 2 allows only 0.
        if (definition.decimals < 0 || (definition.decimals > 0 && definition.decimals > definition.length - 2)) bad("too many decimals for the width");
        break;
    case FieldType::Logical:
        if (definition.length != 1 || definition.decimals != 0) bad("a logical field has width 1");
        break;
    case FieldType::Date:
        if (definition.length != 8 || definition.decimals != 0) bad("a date field has width 8");
        break;
    case FieldType::Memo:
        if (definition.length != 10 || definition.decimals != 0) bad("a memo field has width 10");
        break;
    default:
        bad(std::string("type '") + definition.type + "' cannot be created");
    }
}

// tm_year already counts years since 1900, so the byte holds that count modulo 256. The month is
// stored as 1..12.
void stampDate(unsigned char* header)
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    header[kAtUpdateDate] = static_cast<unsigned char>(tm.tm_year % 256);
    header[kAtUpdateDate + 1] = static_cast<unsigned char>(tm.tm_mon + 1);
    header[kAtUpdateDate + 2] = static_cast<unsigned char>(tm.tm_mday);
}

}  // namespace

bool DbfFile::hasMemoFields() const
{
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.memo; });
}

// The header is read and checked in the constructor, so every constructed object has a checked
// field list.
DbfFile::DbfFile(const std::string& path, bool writable)
    : file_(path, writable ? File::Mode::ReadWrite : File::Mode::ReadOnly)
{
    readHeader();
}

void DbfFile::readHeader()
{
    const std::string& path = file_.path();
    const uint64_t size = file_.size();
    if (size < kHeaderSize)
        throw Error(ErrorKind::Corrupt, "File is too short to be a DBF table", path);
    unsigned char head[kHeaderSize];
    file_.readExact(0, head, sizeof head);
    version_ = head[kAtVersion];
    if (version_ == 0x04 || version_ == 0x8C)
        throw Error(ErrorKind::NotSupported, "dBase 7 tables are not supported", path);
    if (!flavorOf(version_, flavor_)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", version_);
        throw Error(ErrorKind::NotSupported, std::string("Not a DBF table of a known kind (version byte ") + hex + ")", path);
    }
    recordCount_ = getLe32(head + kAtRecordCount);
    headerLength_ = getLe16(head + kAtHeaderLength);
    recordLength_ = getLe16(head + kAtRecordLength);
    // The smallest header holds the 32-byte main part, one 32-byte descriptor and the end mark: 65
    // bytes.
    if (headerLength_ < kHeaderSize + kDescriptorSize + 1)
        throw Error(ErrorKind::Corrupt, "Header length " + std::to_string(headerLength_) + " at offset 8 is too small", path);
    if (headerLength_ > size)
        throw Error(ErrorKind::Corrupt, "Header length " + std::to_string(headerLength_) + " runs past the end of the file", path);
    // A length of 1 would hold only the delete flag.
    if (recordLength_ < 2)
        throw Error(ErrorKind::Corrupt, "Record length " + std::to_string(recordLength_) + " at offset 10 is too small", path);
    std::vector<unsigned char> header(headerLength_);
    file_.readExact(0, header.data(), header.size());
    readFields(header);
    // Computed in 64 bits, so a record count near 2^32 times a record length up to 65535 cannot
    // wrap. The message then reports how many whole records fit after the header.
    const uint64_t needed = headerLength_ + uint64_t(recordCount_) * recordLength_;
    if (needed > size)
        throw Error(ErrorKind::Corrupt,
                    "Header counts " + std::to_string(recordCount_) + " records but the file holds only " +
                        std::to_string((size - headerLength_) / recordLength_),
                    path);
}

// The offset stored in each descriptor is not read. Offsets are summed from the widths in field
// order, starting at 1 after the delete flag, and they must stay within recordLength_.
void DbfFile::readFields(const std::vector<unsigned char>& header)
{
    const std::string& path = file_.path();
    fields_.clear();
    uint32_t pos = kHeaderSize;
    uint32_t offset = 1;  // after the delete flag
    int nullBits = 0;
    std::set<std::string> names;
    while (true) {
        if (pos >= header.size())
            throw Error(ErrorKind::Corrupt, "The field list has no end mark within the header", path);
        if (header[pos] == kFieldsEnd)
            break;
        if (pos + kDescriptorSize > header.size())
            throw Error(ErrorKind::Corrupt, "Field descriptor at offset " + std::to_string(pos) + " overruns the header", path);
        const unsigned char* d = header.data() + pos;
        Field field;
        // A name takes up to 11 bytes and ends at the first zero byte.
        field.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
        field.name = upper(field.name);
        field.type = static_cast<char>(std::toupper(d[kAtFieldType]));
        field.length = d[kAtFieldWidth];
        field.decimals = d[kAtFieldDecimals];
        if (flavor_ == DbfFlavor::VisualFoxPro)
            field.flags = d[kAtFieldFlags];
        if (!isKnownType(field.type))
            throw Error(ErrorKind::NotSupported,
                        "Field " + field.name + " has an unknown type '" + std::string(1, field.type) + "'", path);
        // A width byte of 44 with a decimals byte of 1 gives 44 | 1 << 8 = 300.
        if (field.type == FieldType::Character && field.decimals != 0) {
            // Wide character fields keep the high byte of the width in the decimals byte.
            field.length = static_cast<uint16_t>(field.length | field.decimals << 8);
            field.decimals = 0;
        }
        if (field.name.empty() || field.length == 0)
            throw Error(ErrorKind::Corrupt, "Field descriptor at offset " + std::to_string(pos) + " has no name or width", path);
        if (!names.insert(field.name).second)
            throw Error(ErrorKind::Corrupt, "Field " + field.name + " occurs twice", path);
        // M, G, P and W fields are memo fields, and so is a Double field in any flavor but Visual
        // FoxPro.
        field.memo = std::strchr("MGPW", field.type) != nullptr ||
                     (field.type == FieldType::Double && flavor_ != DbfFlavor::VisualFoxPro);
        // requiredWidth returns 0 for types whose width is free. Any other result must match the
        // stored width exactly.
        const int width = FieldCodec::requiredWidth(field.type, flavor_ == DbfFlavor::VisualFoxPro);
        if (width != 0 && field.length != width)
            throw Error(ErrorKind::Corrupt,
                        "Field " + field.name + " of type " + std::string(1, field.type) + " is " +
                            std::to_string(field.length) + " bytes wide; its type takes " + std::to_string(width),
                        path);
        // The _NullFlags column's position is kept for blankRecord and for the size check after
        // the loop.
        if (field.type == '0') {
            field.flags |= 0x01;  // _NullFlags: a system column
            nullFlagsField_ = static_cast<int>(fields_.size());
        }
        // Null bits are given in field order. Each field with flag 0x02 takes the next bit, and
        // each V or Q field takes one more. With a nullable V field and then a nullable C field,
        // the V field gets bit 0, its length bit is 1, and the C field gets bit 2.
        if (field.flags & 0x02)
            field.nullBit = nullBits++;
        if (field.type == 'V' || field.type == 'Q')
            ++nullBits;  // the bit that says the value is shorter than the field
        field.offset = offset;
        offset += field.length;
        if (offset > recordLength_)
            throw Error(ErrorKind::Corrupt, "Fields are longer than the record length " + std::to_string(recordLength_), path);
        fields_.push_back(std::move(field));
        pos += kDescriptorSize;
    }
    if (fields_.empty())
        throw Error(ErrorKind::Corrupt, "The table has no fields", path);
    if (nullFlagsField_ >= 0 && fields_[nullFlagsField_].length * 8 < nullBits)
        throw Error(ErrorKind::Corrupt, "_NullFlags is too short for the nullable fields", path);
}

// Every definition and the total record length are checked before the file is created, so an
// invalid list leaves no file behind.
void DbfFile::create(const std::string& path, const std::vector<FieldSpec>& specs)
{
    if (specs.empty())
        throw Error(ErrorKind::InvalidArgument, "A table needs at least one field", path);
    if (specs.size() > 255)
        throw Error(ErrorKind::InvalidArgument, "A table has at most 255 fields", path);
    std::set<std::string> names;
    uint32_t recordLength = 1;
    bool memo = false;
    for (const FieldSpec& definition : specs) {
        checkDefinition(definition, path);
        if (!names.insert(upper(definition.name)).second)
            throw Error(ErrorKind::InvalidArgument, "Field " + definition.name + " occurs twice", path);
        recordLength += static_cast<uint32_t>(definition.length);
        memo = memo || definition.type == FieldType::Memo;
    }
    if (recordLength > 65535)
        throw Error(ErrorKind::InvalidArgument, "The record is longer than 65535 bytes", path);
    // With 3 fields, the header is 32 + 96 + 2 = 130 bytes: the end mark goes at 128, byte 129
    // stays zero, and the end-of-file byte at 130 makes the file 131 bytes long.
    const uint32_t headerLength = kHeaderSize + kDescriptorSize * static_cast<uint32_t>(specs.size()) + 2;
    std::vector<unsigned char> header(headerLength + 1, 0);
    // A table with memo fields gets the version byte that flavorOf reads as FoxPro, and any other
    // table the one it reads as dBase III. Every new table is marked as code page 1252.
    header[kAtVersion] = memo ? 0xF5 : 0x03;
    stampDate(header.data());
    putLe16(header.data() + kAtHeaderLength, headerLength);
    putLe16(header.data() + kAtRecordLength, recordLength);
    header[kAtCodePage] = kCodePage1252;
    uint32_t offset = 1;
    for (size_t i = 0; i < specs.size(); ++i) {
        unsigned char* d = header.data() + kHeaderSize + kDescriptorSize * i;
        std::string name = upper(specs[i].name);
        std::memcpy(d, name.data(), name.size());
        d[kAtFieldType] = static_cast<unsigned char>(specs[i].type);
        putLe32(d + kAtFieldOffset, offset);
        d[kAtFieldWidth] = static_cast<unsigned char>(specs[i].length);
        d[kAtFieldDecimals] = static_cast<unsigned char>(specs[i].decimals);
        offset += static_cast<uint32_t>(specs[i].length);
    }
    header[headerLength - 2] = kFieldsEnd;
    header[headerLength] = kEndOfFile;
    File file(path, File::Mode::Create);
    file.write(0, header.data(), header.size());
}

// Copies the model's whole header from its file, field descriptors included, rather than building
// it again. Version, record length and code page therefore carry over. Only the date, the count,
// the index flag and the end-of-file byte change.
void DbfFile::createLike(const std::string& path, const DbfFile& model)
{
    std::vector<unsigned char> header(model.headerLength_ + 1, 0);
    model.file_.readExact(0, header.data(), model.headerLength_);
    stampDate(header.data());
    putLe32(header.data() + kAtRecordCount, 0);
    header[kAtTableFlags] &= static_cast<unsigned char>(~kHasProductionIndex);  // the copy has no compound index yet
    header[model.headerLength_] = kEndOfFile;
    File file(path, File::Mode::Create);
    file.write(0, header.data(), header.size());
}

// Built once and reused while its size matches recordLength_. Every byte is a blank except where
// the branches below zero a field or set a null bit.
const std::string& DbfFile::blankRecord() const
{
    if (blank_.size() == recordLength_)
        return blank_;
    std::string& record = blank_;
    record.assign(recordLength_, ' ');
    if (nullFlagsField_ >= 0) {
        // A new Visual FoxPro record: binary fields zero, nullable fields null.
        for (const Field& f : fields_) {
            if (std::strchr("IBYT0", f.type) && !f.memo)
                std::memset(record.data() + f.offset, 0, f.length);
            // A nullBit of 10 sets bit 2 of the second byte of _NullFlags.
            if (f.nullBit >= 0)
                record[fields_[nullFlagsField_].offset + f.nullBit / 8] |= static_cast<char>(1 << (f.nullBit % 8));
        }
    } else {
        // Visual FoxPro tables without _NullFlags still get their I, B, Y and T fields zeroed.
        for (const Field& f : fields_)
            if (flavor_ == DbfFlavor::VisualFoxPro && std::strchr("IBYT", f.type) && !f.memo)
                std::memset(record.data() + f.offset, 0, f.length);
    }
    return record;
}

// Record numbers run from 1 to recordCount_. Buffered appends are already counted, so they pass
// this check too.
void DbfFile::requireRecord(uint32_t recno) const
{
    if (recno == 0 || recno > recordCount_)
        throw Error(ErrorKind::InvalidArgument, "Record " + std::to_string(recno) + " does not exist", file_.path());
}

// Tries the window first, then the read-ahead worker. A read that continues forward from the last
// read, or runs back into the window's start, fills a new window; any other read goes to the
// single-record cache.
const char* DbfFile::record(uint32_t recno) const
{
    requireRecord(recno);
    if (inWindow(recno))
        return window_.data() + size_t(recno - windowFirst_) * recordLength_;
    if (const char* ahead = takeReadAhead(recno))
        return ahead;
    // Reading on from the last record read fills a large window in that
    // direction; a jump elsewhere (an index order walks the file out of
    // order) reads the record alone, into the record cache.
    const bool backward = windowFirst_ != 0 && recno + 1 == windowFirst_;
    if (recno == lastRead_ + 1 || backward) {
        const uint32_t perWindow = std::max<uint32_t>(1, static_cast<uint32_t>(kWindowBytes / recordLength_));
        uint32_t first = recno;
        // A backward window ends at recno. With 2621 records per window, recno 5000 gives a first
        // record of 2380, and near the start of the table the window begins at 1.
        if (backward)
            first = recno >= perWindow ? recno - perWindow + 1 : 1;
        // The count is cut to the records that remain: with recordCount_ 3000 and first 2380, the
        // window reads 621 records.
        return readWindow(first, std::min(perWindow, recordCount_ - first + 1), recno);
    }
    return cachedRecord(recno);
}

// Reads records first..first+count-1 into the window; returns record recno.
const char* DbfFile::readWindow(uint32_t first, uint32_t count, uint32_t recno) const
{
    // Buffered appends are written first, so records past the file's old end are read as they were
    // appended.
    writePending();
    window_.resize(size_t(count) * recordLength_);
    windowFirst_ = 0;  // stays empty if the read throws
    file_.readExact(recordOffset(first), window_.data(), window_.size());
    windowFirst_ = first;
    windowCount_ = count;
    // Every record read has its deletion mark recorded, so isDeleted needs no further reads for
    // these records.
    for (uint32_t i = 0; i < count; ++i)
        rememberMark(first + i, window_[size_t(i) * recordLength_]);
    lastRead_ = recno;
    return window_.data() + size_t(recno - first) * recordLength_;
}

// The slot of the record cache that holds or would hold recno.
size_t DbfFile::cacheSlot(uint32_t recno) const
{
    // Slots are 4 MiB divided by the record length, clamped to 16..65536. 100-byte records give
    // 41943 slots, and 1000-byte records give 4194.
    if (cacheRecnos_.empty()) {
        const size_t slots = std::clamp<size_t>(kRecordCacheBytes / recordLength_, 16, 65536);
        cacheRecnos_.assign(slots, 0);
        // Not zeroed: a slot's bytes are read before it is used.
        cacheBytes_ = std::make_unique_for_overwrite<char[]>(slots * recordLength_);
    }
    // The product is computed in 32-bit unsigned arithmetic and wraps, which spreads neighbouring
    // numbers over the slots. Each slot holds one record, and a new record evicts the old one.
    return (recno * 2654435761u) % cacheRecnos_.size();
}

const char* DbfFile::cachedRecord(uint32_t recno) const
{
    const size_t slot = cacheSlot(recno);
    char* bytes = cacheBytes_.get() + slot * recordLength_;
    // A slot holding another record, or none (0), is refilled from the file.
    if (cacheRecnos_[slot] != recno) {
        writePending();
        cacheRecnos_[slot] = 0;  // stays empty if the read throws
        file_.readExact(recordOffset(recno), bytes, recordLength_);
        cacheRecnos_[slot] = recno;
        rememberMark(recno, bytes[0]);
    }
    lastRead_ = recno;
    return bytes;
}

void DbfFile::close()
{
    // The worker reads through the file's descriptor, so it is stopped before the file closes.
    readAhead_.reset();
    file_.close();
}

// Returns how many records may be scheduled now: the worker's full capacity while at most half of
// it is pending, and 0 otherwise. A table of up to 4 MiB always returns 0.
size_t DbfFile::readAheadRoom() const
{
    // A file the record cache holds gains nothing from a second thread.
    if (readAheadFailed_ || uint64_t(recordCount_) * recordLength_ <= kRecordCacheBytes)
        return 0;
    if (!readAhead_) {
        try {
            readAhead_ = std::make_unique<RecordReadAhead>(file_.descriptor(), headerLength_, recordLength_);
        } catch (const std::exception&) {
            readAheadFailed_ = true;  // no thread to spare: read on this one
            return 0;
        }
    }
    return readAhead_->pending() * 2 <= readAhead_->capacity() ? readAhead_->capacity() : 0;
}

bool DbfFile::readAhead(const std::vector<uint32_t>& upcoming) const
{
    if (!readAhead_)
        return false;
    // An order that runs in file order is read best through the window.
    size_t consecutive = 0;
    // Counts steps of exactly +1. The list 5,6,7,8 has 3 of them, and 6 > 4, so the worker is
    // cancelled. The list 5,6,7,20 has 2, and 4 is not more than 4, so the list is scheduled.
    for (size_t i = 1; i < upcoming.size(); ++i)
        consecutive += upcoming[i] == upcoming[i - 1] + 1 ? 1 : 0;
    if (consecutive * 2 > upcoming.size()) {
        readAhead_->cancel();
        return false;
    }
    writePending();  // the worker reads the file: appended records must be in it
    readAhead_->schedule(upcoming.data(), upcoming.size());
    return true;
}

const char* DbfFile::takeReadAhead(uint32_t recno) const
{
    if (!readAhead_)
        return nullptr;
    // A record taken from the worker counts as read, both for the mark bitmap and for spotting
    // sequential reads.
    const char* bytes = readAhead_->take(recno);
    if (bytes) {
        rememberMark(recno, bytes[0]);
        lastRead_ = recno;
    }
    return bytes;
}

// Answers from the bitmap alone and never reads the file, so false means either not deleted or not
// yet known.
bool DbfFile::knownDeleted(uint32_t recno) const
{
    const size_t word = (recno - 1) / 64;
    const uint64_t bit = uint64_t{1} << ((recno - 1) % 64);
    return recno != 0 && word < marksKnown_.size() && (marksKnown_[word] & bit) != 0 &&
           (marksDeleted_[word] & bit) != 0;
}

// Drops every copy of one record: the whole window if it holds the record, the record's cache slot
// and its known-mark bit. Read-ahead is dropped as well.
void DbfFile::forget(uint32_t recno) const
{
    dropReadAhead();
    if (inWindow(recno))
        windowFirst_ = windowCount_ = 0;
    if (!cacheRecnos_.empty() && cacheRecnos_[cacheSlot(recno)] == recno)
        cacheRecnos_[cacheSlot(recno)] = 0;
    const size_t word = (recno - 1) / 64;
    if (word < marksKnown_.size())
        marksKnown_[word] &= ~(uint64_t{1} << ((recno - 1) % 64));
}

void DbfFile::forgetAll() const
{
    dropReadAhead();
    windowFirst_ = windowCount_ = 0;
    std::fill(cacheRecnos_.begin(), cacheRecnos_.end(), 0);
    marksKnown_.clear();
    marksDeleted_.clear();
    // Resetting lastRead_ means the next read is not taken as a continuation.
    lastRead_ = 0;
}

bool DbfFile::isDeleted(uint32_t recno) const
{
    requireRecord(recno);
    const size_t word = (recno - 1) / 64;
    const uint64_t bit = uint64_t{1} << ((recno - 1) % 64);
    if (word < marksKnown_.size() && (marksKnown_[word] & bit) != 0)
        return (marksDeleted_[word] & bit) != 0;
    if (inWindow(recno))
        return record(recno)[0] == kDeletedMark;
    if (const char* ahead = takeReadAhead(recno))
        return ahead[0] == kDeletedMark;
    // An unknown mark is read with its record, which the caller reads next
    // as often as not (a seek, a walk that shows fields). Once many marks
    // were read so, a long walk is on: the aligned large window around the
    // record brings its neighbours' marks along.
    if (markReads_ < std::max<uint32_t>(recordCount_ / 16, 1024)) {
        // Reads records alone until max(recordCount_ / 16, 1024) marks have been read this way. A
        // table of 100000 records reads 6250 alone, and below 16384 records the limit stays at
        // 1024.
        ++markReads_;
        return cachedRecord(recno)[0] == kDeletedMark;
    }
    const uint32_t perWindow = std::max<uint32_t>(1, static_cast<uint32_t>(kWindowBytes / recordLength_));
    // The window is aligned to multiples of perWindow. With 2621 records per window, recno 6000
    // gives first 5243, and the window covers 5243..7863.
    const uint32_t first = (recno - 1) / perWindow * perWindow + 1;
    return readWindow(first, std::min(perWindow, recordCount_ - first + 1), recno)[0] == kDeletedMark;
}

void DbfFile::rememberMark(uint32_t recno, char mark) const
{
    const size_t word = (recno - 1) / 64;
    const uint64_t bit = uint64_t{1} << ((recno - 1) % 64);
    if (word >= marksKnown_.size()) {
        // The bitmap grows to cover the whole table at once, so a walk does not resize it record
        // by record. The known and deleted vectors keep the same length.
        marksKnown_.resize(std::max(word + 1, (size_t(recordCount_) + 63) / 64));
        marksDeleted_.resize(marksKnown_.size());
    }
    marksKnown_[word] |= bit;
    if (mark == kDeletedMark)
        marksDeleted_[word] |= bit;
    else
        marksDeleted_[word] &= ~bit;
}

void DbfFile::writeRecord(uint32_t recno, const char* data)
{
    requireRecord(recno);
    dropReadAhead();
    // A record that still sits in the append buffer would otherwise be overwritten later by the
    // buffer's older copy, so the buffer is written first.
    writePending();
    file_.write(recordOffset(recno), data, recordLength_);
    rememberMark(recno, data[0]);
    if (inWindow(recno))
        std::memcpy(window_.data() + size_t(recno - windowFirst_) * recordLength_, data, recordLength_);
    if (!cacheRecnos_.empty() && cacheRecnos_[cacheSlot(recno)] == recno)
        std::memcpy(cacheBytes_.get() + cacheSlot(recno) * recordLength_, data, recordLength_);
}

void DbfFile::appendRecord(const char* data)
{
    dropReadAhead();  // the new record's number may have been read ahead from what the file held there
    // A count of UINT32_MAX cannot grow.
    if (recordCount_ == UINT32_MAX)
        throw Error(ErrorKind::InvalidArgument, "The table is full", file_.path());
    // The new record's number is recordCount_ + 1, and its mark is known before any bytes reach
    // the file.
    rememberMark(recordCount_ + 1, data[0]);
    // While the count is deferred, records gather in pending_ and the header count is not written.
    // At 256 KiB the buffer goes to the file, and the header count still waits.
    if (deferCount_) {
        if (pending_.empty())
            pendingFirst_ = recordCount_ + 1;
        pending_.insert(pending_.end(), data, data + recordLength_);
        ++recordCount_;
        countDirty_ = true;
        if (pending_.size() >= kWindowBytes)
            writePending();
        return;
    }
    // Each direct append writes the record followed by an end-of-file byte, over the old end mark
    // at that position.
    appendBuffer_.resize(recordLength_ + 1);
    std::memcpy(appendBuffer_.data(), data, recordLength_);
    appendBuffer_[recordLength_] = kEndOfFile;
    // Record first, then the count: a crash in between leaves the old count.
    file_.write(recordOffset(recordCount_ + 1), appendBuffer_.data(), appendBuffer_.size());
    ++recordCount_;
    writeCount();
}

void DbfFile::writePending() const
{
    if (pending_.empty())
        return;
    // The buffer gets an end-of-file byte after its last record. pendingFirst_ gives where its
    // first record belongs, and the added byte is cleared along with the rest.
    pending_.push_back(kEndOfFile);
    const uint64_t offset = headerLength_ + uint64_t(pendingFirst_ - 1) * recordLength_;
    file_.write(offset, pending_.data(), pending_.size());
    pending_.clear();
}

// Turning deferral off writes the buffered records, and writes the count only when appends changed
// it.
void DbfFile::deferCount(bool defer)
{
    deferCount_ = defer;
    if (!defer) {
        writePending();
        if (countDirty_)
            writeCount();
    }
}

void DbfFile::truncateRecords(uint32_t count)
{
    // Pending records are written first even when nothing is cut, and a count at or above the
    // current one does nothing. Cutting writes the new count, puts an end-of-file byte where the
    // next record would start, truncates the file after that byte, and forgets every cached record
    // and mark.
    writePending();
    if (count >= recordCount_)
        return;
    recordCount_ = count;
    writeCount();
    const char eof = kEndOfFile;
    file_.write(recordOffset(count + 1), &eof, 1);
    file_.truncate(recordOffset(count + 1) + 1);
    forgetAll();
}

// A read-modify-write of the flags byte, which keeps the other flag bits.
void DbfFile::setProductionIndexFlag(bool present)
{
    unsigned char flags = 0;
    file_.readExact(kAtTableFlags, &flags, 1);
    flags = present ? static_cast<unsigned char>(flags | kHasProductionIndex)
                    : static_cast<unsigned char>(flags & ~kHasProductionIndex);
    file_.write(kAtTableFlags, &flags, 1);
}

void DbfFile::writeCount()
{
    // Last-update date (bytes 1-3) and record count (4-7) in one write; the
    // date is taken once per session of writes.
    if (dateStamp_[1] == 0) {
        // dateStamp_[1] is the month byte, which is never 0 once stamped, so 0 means no date has
        // been taken yet.
        unsigned char today[4] = {};
        stampDate(today);
        std::memcpy(dateStamp_, today + 1, 3);
    }
    // head is 8 bytes, but only the 7 from offset 1 are written, so the version byte is untouched.
    unsigned char head[kAtRecordCount + 4] = {};
    std::memcpy(head + kAtUpdateDate, dateStamp_, 3);
    putLe32(head + kAtRecordCount, recordCount_);
    file_.write(kAtUpdateDate, head + kAtUpdateDate, sizeof head - kAtUpdateDate);
    countDirty_ = false;
}

}  // namespace xbase
