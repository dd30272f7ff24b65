#pragma once
// The benchmarks' address records: a C++ port of the deterministic generator
// the xBase speed comparisons use (the same linear congruential generator and
// the same lists, so the same records in the same order). The sequence is
// prefix-stable: the first K records are the same whatever the count.
//
// Content: about 15,900 distinct last names (half from a weighted list of
// common surnames, half made of syllables), 90 % proper case, 6 % upper, 4 %
// lower; about 150 cities with their state and ZIP prefix (Springfield in
// five states); 171,225 distinct ZIPs; a memo of 50 to 300 bytes on a tenth
// of the records (half with line breaks); 9.0 % delete-marked, 9.9 % ISDEL.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace bench {

// The columns: the 23 stored fields of the address table in creation order,
// then the delete mark.
enum AddressColumn {
    kLname, kFname, kMiddle, kPrefix, kTitle, kOrg, kStreet, kStreet2, kCity, kState, kZip, kCountry, kDate,
    kPhone, kPhone2, kFax, kEmail, kCodes, kUser1, kUser2, kIsdel, kTag, kMemo, kAddressFieldCount
};
extern const std::array<const char*, kAddressFieldCount + 1> kAddressColumnNames;  // ..., "MEMO", "DELMARK"

// The generator's own random numbers: 15 bits from a 31-bit LCG.
class BenchRandom {
public:
    explicit BenchRandom(uint64_t seed) : seed_(seed) {}
    uint32_t next()
    {
        seed_ = (seed_ * 1103515245 + 12345) % 2147483648;
        return static_cast<uint32_t>((seed_ >> 16) & 0x7fff);
    }

private:
    uint64_t seed_;
};

struct AddressRecord {
    // Field values as stored: ISDEL "T" or "F"; MEMO with CR LF line breaks.
    std::array<std::string, kAddressFieldCount> fields;
    bool deleteMark = false;
};

class AddressGenerator {
public:
    // Fills record with the next record of the sequence (index() before the call).
    void next(AddressRecord& record);
    uint32_t index() const { return index_; }

private:
    std::string lastName();
    std::string phone();
    BenchRandom random_{19700101};
    uint32_t index_ = 0;
};

// The seek keys: upper case, 1 to 6 characters; 90 % the leading characters
// of a last name drawn as the records draw them, 10 % three random letters.
class SeekKeyGenerator {
public:
    std::string next();

private:
    BenchRandom random_{4242};
};

// The records as the reference generator writes them: a header line, then
// one LF-terminated line of TAB-separated columns a record, a line break in
// MEMO written as the two characters \n, DELMARK 1 or 0.
void writeAddressTsv(std::ostream& out, uint32_t count);
// The same records as CSV (RFC 4180): a header row, CR LF after each row,
// values quoted when they hold a comma, a quote or a line break.
void writeAddressCsv(std::ostream& out, uint32_t count);

}  // namespace bench
