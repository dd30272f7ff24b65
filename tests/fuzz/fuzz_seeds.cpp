// Writes the seeds of the fuzz targets that are made by program rather than
// by hand, into a corpus folder (tests/fuzz/corpus):
//
//   dbf/    the first records of the address fixtures with the memos they
//           use, the sample table, and small dBase III/IV tables with DBT
//           memos, each in the dbf target's layout (dbf_fuzzer.cpp)
//   cdx/    production indexes the engine builds over the sample table
//   idx/    standalone indexes over the sample table
//   write/  operation recipes (write_fuzzer.cpp)
//
// The text seeds (expression, ini, filter) are kept as written.
//
//   fuzz_seeds tests/fuzz/corpus
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "IndexChecks.h"
#include "SampleTable.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/Expression.h"
#include "xbase/IdxFile.h"
#include "xbase/Table.h"

namespace {

// The corpus folder from the command line; every seed goes into a subfolder of it named after its
// target.
std::string corpus;
// The scratch folder the seed tables and indexes are built in; main points it at its own
// ScratchDir before any seed function runs.
fuzz::ScratchDir* work = nullptr;

void putLe16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

void putLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// Big-endian, as the FPT header and the memo block headers are, which be32 reads back in cutTable.
void putBe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i) & 0xFF);
}

uint32_t le16(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8;
}

uint32_t be32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// Creates the target's folder as needed, writes the seed and prints one line per seed with its
// size.
void writeSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(corpus + "/" + target);
    fuzz::writeFile(corpus + "/" + target + "/" + name, bytes);
    std::printf("%-8s %-16s %6zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}

// --- dbf ------------------------------------------------------------------------

std::string dbfSeed(const std::string& dbf, const std::string& memo, uint8_t flags)
{
    // The dbf target's three-byte prefix: the DBF length in two little-endian bytes, then the
    // flags; a 1234-byte DBF starts D2 04.
    std::string seed(3, '\0');
    putLe16(seed, 0, static_cast<uint32_t>(dbf.size()));
    seed[2] = static_cast<char>(flags);
    return seed + dbf + memo;
}

// The header and first `records` records of a FoxPro table, and the start
// of its FPT up to the end of the last memo they use.
void cutTable(const std::string& dbfPath, const std::string& fptPath, uint32_t records, const std::string& name,
              uint8_t flags = 0)
{
    const std::string dbf = fuzz::readFile(dbfPath);
    const std::string fpt = fuzz::readFile(fptPath);
    const uint32_t headerLength = le16(dbf, 8);
    const uint32_t recordLength = le16(dbf, 10);
    // The header and the first records, ended by the 0x1A end-of-file byte, with the record count
    // at byte 4 set to match.
    std::string cut = dbf.substr(0, headerLength + records * recordLength) + "\x1A";
    putLe32(cut, 4, records);

    // The FoxPro memo block size, big-endian at bytes 6 and 7; the first 512 bytes are the FPT
    // header, so memoEnd starts there.
    const uint32_t blockSize = static_cast<uint8_t>(fpt[6]) << 8 | static_cast<uint8_t>(fpt[7]);
    size_t memoEnd = 512;
    // Field data starts at 1, after each record's delete flag byte, and moves on by each width as
    // the descriptors are walked to their 0x0D terminator.
    uint32_t offset = 1;
    for (size_t d = 32; static_cast<uint8_t>(dbf[d]) != 0x0D; d += 32) {
        const char type = dbf[d + 11];
        const uint32_t width = static_cast<uint8_t>(dbf[d + 16]);
        for (uint32_t r = 0; r < records && std::strchr("MGPW", type); ++r) {
            const std::string pointer = dbf.substr(headerLength + r * recordLength + offset, width);
            uint32_t block = 0;
            // A four-byte pointer is a binary block number; wider ones hold the number as text,
            // and 0 means the record has no memo.
            if (width == 4)
                std::memcpy(&block, pointer.data(), 4);
            else
                block = static_cast<uint32_t>(std::strtoul(pointer.c_str(), nullptr, 10));
            if (block == 0)
                continue;
            const size_t start = size_t(block) * blockSize;
            // A memo block starts with an eight-byte header that holds its big-endian length at
            // byte 4. With 64-byte blocks, block 10 of length 100 spans 108 bytes, rounded up to
            // 128, so memoEnd reaches 768.
            const size_t length = 8 + be32(fpt, start + 4);
            memoEnd = std::max(memoEnd, start + (length + blockSize - 1) / blockSize * blockSize);
        }
        offset += width;
    }
    std::string memo = fpt.substr(0, memoEnd);
    // The next free block in the cut header, 768 / 64 = 12 in that example, so the header agrees
    // with where the memo file now ends.
    putBe32(memo, 0, static_cast<uint32_t>(memoEnd / blockSize));
    writeSeed("dbf", name, dbfSeed(cut, memo, flags));
}

// A dBase table of a name and a memo field (or a character field of its
// width), written by hand: the engine writes no DBT files.
std::string dbaseTable(uint8_t version, const std::vector<std::string>& names, const std::vector<int>& blocks,
                       char notesType = 'M')
{
    // A 32-byte header, two 32-byte descriptors and the 0x0D terminator make 97 bytes, which is
    // also the header length written at byte 8.
    std::string dbf(32 + 2 * 32 + 1, '\0');
    dbf[0] = static_cast<char>(version);
    putLe32(dbf, 4, static_cast<uint32_t>(names.size()));
    putLe16(dbf, 8, static_cast<uint32_t>(dbf.size()));
    // The record length: the delete flag, NAME's 20 bytes and the 10 bytes of NOTES.
    putLe16(dbf, 10, 1 + 20 + 10);
    std::memcpy(&dbf[32], "NAME", 4);
    dbf[32 + 11] = 'C';
    dbf[32 + 16] = 20;
    std::memcpy(&dbf[64], "NOTES", 5);
    dbf[64 + 11] = notesType;
    dbf[64 + 16] = 10;
    dbf[96] = 0x0D;
    // blocks needs one entry per name. Each name follows the blank delete flag, and a nonzero
    // block number is right-aligned in the ten NOTES bytes, so block 2 is a '2' in the record's
    // last byte.
    for (size_t r = 0; r < names.size(); ++r) {
        std::string record(31, ' ');
        record.replace(1, names[r].size(), names[r]);
        if (blocks[r]) {
            const std::string block = std::to_string(blocks[r]);
            record.replace(31 - block.size(), block.size(), block);
        }
        dbf += record;
    }
    return dbf + "\x1A";
}

void dbfSeeds()
{
    const std::string fixtures = QP_FIXTURES_DIR "/xbase/";
    cutTable(fixtures + "ADDRREF.DBF", fixtures + "ADDRREF.FPT", 2, "addrref");
    cutTable(fixtures + "ADDRVFP.DBF", fixtures + "ADDRVFP.FPT", 2, "addrvfp");
    cutTable(fixtures + "ADDRBULK.DBF", fixtures + "ADDRBULK.FPT", 3, "addrbulk");
    // This also leaves S.DBF and S.FPT in the scratch folder, which indexSeeds then opens, so
    // dbfSeeds must run first.
    fuzz::createSampleTable(work->file("S.DBF"));
    // With the header made to agree with the fields (bit 2): changes of a
    // field's width or type reach the readers.
    cutTable(work->file("S.DBF"), work->file("S.FPT"), 3, "sample", 4);

    // dBase III: 512-byte blocks, a memo runs to its first 0x1A.
    std::string dbt3(512, '\0');
    // The next free block is 3, after the header block and the two memo blocks; VanDerBerg points
    // at block 1 and Jones at block 2, and flag bit 0 names the memo file T.DBT.
    putLe32(dbt3, 0, 3);
    std::string first = "Prefers email\r\nDo not call\x1A\x1A";
    first.resize(512, '\0');
    std::string second = "Shipped over jumps\x1A\x1A";
    second.resize(512, '\0');
    writeSeed("dbf", "dbase3-dbt",
              dbfSeed(dbaseTable(0x83, {"VanDerBerg", "Smith", "Jones"}, {1, 0, 2}), dbt3 + first + second, 1));
    // dBase IV: the block size at 20, blocks marked FF FF 08 00 with a length.
    std::string dbt4(512, '\0');
    putLe32(dbt4, 0, 2);
    putLe16(dbt4, 20, 512);
    // The length written at byte 4 counts the eight-byte block header too: 8 + 15 = 23.
    std::string memo = std::string("\xFF\xFF\x08\x00", 4) + std::string(4, '\0') + "Call after five";
    putLe32(memo, 4, static_cast<uint32_t>(memo.size()));
    memo.resize(512, '\0');
    writeSeed("dbf", "dbase4-dbt", dbfSeed(dbaseTable(0x8B, {"Smith", "Jones"}, {0, 1}), dbt4 + memo, 1));
    // No memo field, no memo file.
    std::string plain = dbaseTable(0x03, {"Smith", "Jones"}, {0, 0}, 'C');
    // NOTES is a character field here, so flag bit 1 keeps the target from writing any memo file.
    writeSeed("dbf", "dbase3-plain", dbfSeed(plain, "", 2));
}

// --- cdx and idx ----------------------------------------------------------------------

struct TagSpec {
    // An empty condition means no FOR expression; entriesOf tests its first character.
    const char* name;
    const char* key;
    const char* condition;
    bool descending = false;
    bool unique = false;
};

// The entries of an order over the sample table, in record order.
std::vector<fuzz::Entry> entriesOf(xbase::Table& table, const TagSpec& definition)
{
    xbase::Expression key = table.compile(definition.key);
    xbase::Expression condition;
    if (*definition.condition)
        condition = table.compileLogical(definition.condition);
    std::vector<fuzz::Entry> entries;
    std::vector<std::string> seen;
    // Deleted records are shown and natural order (0) is used, so entries come in record-number
    // order and include deleted records; the table keeps both settings after the call.
    table.setShowDeleted(true);
    table.setOrder(0);
    for (bool on = table.first(); on; on = table.next()) {
        if (!condition.isNull() && !condition.evalLogical(table.currentRecord()))
            continue;
        std::string k(key.evalKey(table.currentRecord()));
        // For a unique order, only the first record in record order with each key is kept.
        if (definition.unique && std::find(seen.begin(), seen.end(), k) != seen.end())
            continue;
        seen.push_back(k);
        entries.emplace_back(k, table.recno());
    }
    return entries;
}

class Entries : public xbase::IndexEntrySource {
public:
    explicit Entries(std::vector<fuzz::Entry> entries) : entries_(std::move(entries)) {}
    // Hands out the entries once, in vector order; each key view points into entries_, so it holds
    // only while this object lives.
    bool next(std::string_view& key, uint32_t& recno) override
    {
        if (at_ == entries_.size())
            return false;
        key = entries_[at_].first;
        recno = entries_[at_++].second;
        return true;
    }

private:
    std::vector<fuzz::Entry> entries_;
    size_t at_ = 0;
};

xbase::IndexTagInfo infoOf(xbase::Table& table, const TagSpec& definition)
{
    xbase::Expression key = table.compile(definition.key);
    xbase::IndexTagInfo info;
    info.name = definition.name;
    info.keyExpression = definition.key;
    info.forExpression = definition.condition;
    info.keyType = fuzz::keyTypeOf(definition.key, table);
    // Key length 1 for logical keys, 8 for the other non-character types, and the compiled width
    // for character keys.
    info.keyLength = info.keyType == 'C' ? key.width() : info.keyType == 'L' ? 1 : 8;
    info.descending = definition.descending;
    info.unique = definition.unique;
    return info;
}

// A production index with the tags given: plain ones built by the table,
// descending or unique ones by the file layer (the table makes neither).
void cdxSeed(const std::string& name, const std::vector<TagSpec>& tags)
{
    const std::string cdxPath = work->file("S.CDX");
    // Each seed starts with no index file, so no tag from an earlier seed is left in it.
    std::filesystem::remove(cdxPath);
    if (tags.empty())
        xbase::CdxFile::create(cdxPath)->flush();
    auto table = xbase::Table::open(work->file("S.DBF"));
    std::vector<TagSpec> fileLayer;
    for (const TagSpec& tag : tags) {
        if (tag.descending || tag.unique)
            fileLayer.push_back(tag);
        else
            table->createTag(tag.name, tag.key, tag.condition);
    }
    if (!fileLayer.empty()) {
        // The table lets go of its indexes before the file layer opens the same file. The file is
        // flushed and released before reopenIndexes, so the table reads the added tags.
        table->closeIndexes();
        // Opened read-write when the table's plain tags have already written the file, created
        // otherwise.
        auto cdx = std::filesystem::exists(cdxPath) ? xbase::CdxFile::open(cdxPath, true) : xbase::CdxFile::create(cdxPath);
        for (const TagSpec& tag : fileLayer) {
            Entries entries(entriesOf(*table, tag));
            cdx->addTag(infoOf(*table, tag), entries);
        }
        cdx->flush();
        cdx.reset();
        table->reopenIndexes();
    }
    // A seed the engine itself does not find sound goes to fuzz::fail instead of into the corpus.
    if (!table->indexProblem().empty() || !table->checkIndexes().empty())
        fuzz::fail("the seed index " + name + " is not sound");
    table->close();
    writeSeed("cdx", name, fuzz::readFile(cdxPath));
}

void idxSeed(const std::string& name, const TagSpec& definition)
{
    const std::string idxPath = work->file(name + ".IDX");
    auto table = xbase::Table::open(work->file("S.DBF"), xbase::OpenMode::ReadOnly);
    // Each IDX is named after its seed and holds one order, so the TagSpec name stays empty.
    // rebuild fills it from entriesOf, and an xbase::Error from verify ends main with 1.
    auto idx = xbase::IdxFile::create(idxPath, infoOf(*table, definition));
    Entries entries(entriesOf(*table, definition));
    idx->rebuild(entries);
    idx->flush();
    idx->verify();
    // The file is closed before its bytes are read.
    idx.reset();
    writeSeed("idx", name, fuzz::readFile(idxPath));
}

void indexSeeds()
{
    // Sample table as the targets make it.
    cdxSeed("names", {{"NAME", "UPPER(LNAME-FNAME)", ""}, {"FNAME", "UPPER(FNAME)", ""}});
    cdxSeed("typed", {{"AMOUNT", "AMOUNT", ""}, {"BORN", "BORN", ""}});
    cdxSeed("logical", {{"ISDEL", "ISDEL", ""}, {"DELETED", "DELETED()", ""}});
    cdxSeed("binary", {{"COUNT", "COUNT", ""}, {"STAMP", "STAMP", ""}});
    cdxSeed("for", {{"CITY", "UPPER(CITY+STATE)", "!ISDEL"}});
    cdxSeed("deep", {{"LONG", "UPPER(STREET+CITY+EMAIL)", ""}});
    // Both orders here go through the file layer: the first descending, the second unique.
    cdxSeed("desc-unique", {{"LNAME", "UPPER(LNAME)", "", true, false}, {"STATE", "UPPER(STATE)", "", false, true}});
    cdxSeed("empty", {});

    idxSeed("lname", {"", "UPPER(LNAME)", ""});
    idxSeed("amount", {"", "AMOUNT", ""});
    idxSeed("born", {"", "BORN", ""});
    idxSeed("deep", {"", "UPPER(STREET+CITY+EMAIL)", ""});
    idxSeed("desc", {"", "UPPER(CITY)", "", true, false});
    idxSeed("unique", {"", "UPPER(STATE)", "", false, true});
    idxSeed("for", {"", "UPPER(LNAME)", "!ISDEL"});
    idxSeed("empty", {"", "ZIP", "ZIP = 'none'"});
}

// --- write ------------------------------------------------------------------------

// The recipe layout of write_fuzzer.cpp.
class Recipe {
public:
    // Op codes are the enumerators' positions, Append 0 through Check 13, each written as one
    // byte.
    enum Op : uint8_t { Append, Edit, Delete, Recall, Memo, Pack, Zap, Reopen, Walk, Flush, Bulk, Cancel, Tag, Check };

    // Every recipe starts with the tags byte given here.
    explicit Recipe(uint8_t tags) { bytes_ += static_cast<char>(tags); }
    Recipe& op(Op op) { return raw(op); }
    Recipe& raw(uint8_t b)
    {
        bytes_ += static_cast<char>(b);
        return *this;
    }
    Recipe& text(const std::string& t)
    {
        // A length byte, then the text; memo below takes two length bytes instead, low byte first,
        // so 600 bytes become 58 02.
        raw(static_cast<uint8_t>(t.size()));
        bytes_ += t;
        return *this;
    }
    Recipe& memo(const std::string& t)
    {
        raw(static_cast<uint8_t>(t.size() & 0xFF)).raw(static_cast<uint8_t>(t.size() >> 8));
        bytes_ += t;
        return *this;
    }
    Recipe& amount(uint32_t v) { return raw(v & 0xFF).raw(v >> 8 & 0xFF).raw(v >> 16 & 0xFF).raw(v >> 24 & 0xFF); }
    Recipe& date(int year, int month, int day)
    {
        // A 1 marker byte, then year - 1900, month - 1 and day - 1: 1998-05-17 becomes 01 62 04
        // 10.
        return raw(1).raw(static_cast<uint8_t>(year - 1900)).raw(static_cast<uint8_t>(month - 1)).raw(static_cast<uint8_t>(day - 1));
    }
    // An append of a whole record.
    Recipe& append(const std::string& name, const std::string& city, uint32_t amount, int year, bool active,
                   const std::string& notes)
    {
        // Every appended record gets month 5, day 17; active becomes 1 and inactive 2.
        op(Append).text(name).text(city).amount(amount).date(year, 5, 17).raw(active ? 1 : 2);
        return memo(notes);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

void writeSeeds()
{
    // At 600 bytes, the long note needs both memo length bytes, 58 02.
    const std::string longNote(600, 'n');
    Recipe basic(0xFF);
    basic.append("VanDerBerg", "New York", 12345, 1998, true, "Prefers email")
        .append("Smith", "Springfield", 99, 1975, false, "")
        .append("Jones", "Chicago", 7777777, 2003, true, "Jumps dolor\r\nsit note")
        .append("smith", "Springfield", 5, 1999, false, "call")
        .op(Recipe::Check)
        .op(Recipe::Edit).raw(1).raw(0).text("Smythe")
        .op(Recipe::Delete).raw(2)
        .op(Recipe::Walk).raw(1)
        .op(Recipe::Pack)
        .op(Recipe::Check);
    writeSeed("write", "basic", basic.bytes());

    Recipe memos(0x41);
    memos.append("Adams", "Boston", 100, 1960, true, "short")
        .append("Baker", "Denver", 200, 1961, true, longNote)
        .append("Clark", "Austin", 300, 1962, false, "")
        .op(Recipe::Memo).raw(0).memo(std::string(70, 'x'))
        .op(Recipe::Memo).raw(1).memo("now short")
        .op(Recipe::Memo).raw(2).memo(longNote)
        .op(Recipe::Reopen)
        .op(Recipe::Check);
    writeSeed("write", "memos", memos.bytes());

    Recipe bulk(0x05);
    bulk.op(Recipe::Bulk);
    for (int i = 0; i < 6; ++i)
        bulk.append("Name" + std::to_string(i), "City", static_cast<uint32_t>(i * 1000 + 1), 1950 + i, i % 2, "memo " + std::to_string(i));
    bulk.op(Recipe::Bulk)
        .op(Recipe::Delete).raw(3)
        .op(Recipe::Recall).raw(3)
        .op(Recipe::Delete).raw(4)
        .op(Recipe::Check)
        .op(Recipe::Zap)
        .append("After", "Zap", 1, 2000, true, "again")
        .op(Recipe::Check);
    writeSeed("write", "bulk", bulk.bytes());

    Recipe later(0x00);
    later.append("Young", "Reno", 1, 1990, true, "a")
        .append("Young", "Reno", 2, 1991, false, "b")
        .append("Old", "Omaha", 3, 1930, true, "c")
        .op(Recipe::Tag).raw(4)
        .op(Recipe::Tag).raw(7)
        .op(Recipe::Tag).raw(6)
        .op(Recipe::Walk).raw(1)
        .op(Recipe::Walk).raw(2)
        .op(Recipe::Cancel).raw(0).raw(0).raw(1).text("Appended")
        .op(Recipe::Cancel).raw(1).raw(1).raw(0).text("Edited")
        .op(Recipe::Delete).raw(0)
        .op(Recipe::Check);
    writeSeed("write", "tags-later", later.bytes());
}

}  // namespace

// Returns 2 on wrong arguments, 1 when building a seed throws xbase::Error, and 0 otherwise. The
// scratch folder lives only for this call, and the groups run in this order because indexSeeds
// uses the sample table that dbfSeeds leaves.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    corpus = argv[1];
    fuzz::ScratchDir dir("seeds");
    work = &dir;
    try {
        dbfSeeds();
        indexSeeds();
        writeSeeds();
    } catch (const xbase::Error& error) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
