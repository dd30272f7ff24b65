// The DBF and memo readers. The input is one table and its memo file:
//
//   byte 0-1   n, the length of the DBF part (little-endian; cut to what follows)
//   byte 2     bit 0: the memo file is T.DBT instead of T.FPT; bit 1: no memo file;
//              bit 2: make the header agree with the field list (below)
//   then       n bytes of T.DBF, then the rest: the memo file
//
// Bit 2 lets a changed field width or type reach the readers: the record
// length becomes the sum of the widths, the header length covers the field
// list and the record count what the file holds. Without it the header is
// taken as it is, and most such changes end at the checks on open.
//
// The table is opened read-only and every field of every record is read
// through each getter, walking forwards and backwards. xbase::Error is a
// correct answer to a damaged file; anything else is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace {

uint32_t le16(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8;
}

void putLe(std::string& s, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Makes the record length, header length and record count agree with the
// field descriptors and the size of the file.
void agreeWithFields(std::string& dbf)
{
    if (dbf.size() < 34)
        return;
    uint32_t recordLength = 1;
    size_t end = 32;
    for (; end + 32 <= dbf.size() && dbf[end] != '\x0D'; end += 32) {
        uint32_t width = static_cast<uint8_t>(dbf[end + 16]);
        if (dbf[end + 11] == 'C')
            width |= static_cast<uint32_t>(static_cast<uint8_t>(dbf[end + 17])) << 8;
        recordLength += width;
    }
    recordLength = std::min<uint32_t>(recordLength, 0xFFFF);
    const uint32_t headerLength = std::max<uint32_t>(le16(dbf, 8), static_cast<uint32_t>(std::min(end + 2, dbf.size())));
    putLe(dbf, 8, headerLength, 2);
    putLe(dbf, 10, recordLength, 2);
    const size_t records = dbf.size() > headerLength ? (dbf.size() - headerLength) / recordLength : 0;
    putLe(dbf, 4, static_cast<uint32_t>(records), 4);
}

void readRecord(const xbase::Table& table)
{
    const int fieldCount = static_cast<int>(table.fields().size());
    for (int i = 0; i < fieldCount; ++i) {
        (void)table.fieldIsNull(i);
        (void)table.getString(i);
        (void)table.getNumber(i);
        (void)table.getLogical(i);
        if (table.fields()[static_cast<size_t>(i)].memo) {
            (void)table.memoEmpty(i);
            (void)table.memo(i, 10);
        }
    }
    (void)table.deleted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("dbf");
    dir.clear();

    fuzz::InputReader input(data, size);
    const size_t dbfLength = input.u16();
    const uint8_t flags = input.byte();
    const std::string_view rest = input.rest();
    std::string dbf(rest.substr(0, dbfLength));
    if (flags & 4)
        agreeWithFields(dbf);
    fuzz::writeFile(dir.file("T.DBF"), dbf);
    if (!(flags & 2))
        fuzz::writeFile(dir.file(flags & 1 ? "T.DBT" : "T.FPT"), rest.substr(dbf.size()));

    try {
        auto table = xbase::Table::open(dir.file("T.DBF"), xbase::OpenMode::ReadOnly);
        table->setShowDeleted(true);
        for (bool on = table->first(); on; on = table->next())
            readRecord(*table);
        readRecord(*table);  // at the end: every field reads empty
        for (bool on = table->last(); on; on = table->prev())
            (void)table->deleted();
        if (table->recordCount() > 0 && table->go(table->recordCount()))
            readRecord(*table);
    } catch (const xbase::Error&) {
        // A damaged file is refused: a correct answer.
    }
    return 0;
}
