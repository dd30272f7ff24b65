// The compound index reader. The input is the production index (S.CDX) of
// the sample table (SampleTable.h), which is made once per process.
//
// The table opens it read-only: each tag is walked both ways and sought,
// and checkIndexes() compares every tag with the records. The file layer
// then opens it on its own, walks and verifies it; a file that verify()
// passes must walk the same both ways, in key order, find each entry it
// holds by seeking, and stay sound through inserts and removes.
// xbase::Error is a correct answer to a damaged file; anything else, or a
// sound file that breaks those rules, is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "IndexChecks.h"
#include "SampleTable.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace {

void checkTable(const std::string& dbfPath)
{
    auto table = xbase::Table::open(dbfPath, xbase::OpenMode::ReadOnly);
    for (int ordinal = 1; ordinal <= table->tagCount(); ++ordinal) {
        for (bool shown : {false, true}) {
            table->setShowDeleted(shown);
            table->setOrder(ordinal);
            fuzz::walkTableOrder(*table);
        }
    }
    if (table->checkIndexes().empty())
        fuzz::checkTableSeeks(*table);
}

void checkFile(const std::string& cdxPath, const xbase::Table& schema)
{
    std::vector<std::vector<fuzz::Entry>> orders;
    {
        auto cdx = xbase::CdxFile::open(cdxPath, false);
        for (int tag = 0; tag < cdx->tagCount(); ++tag) {
            cdx->setKeyType(tag, fuzz::keyTypeOf(cdx->tagInfo(tag).keyExpression, schema));
            orders.push_back(fuzz::walkCursor(*cdx->cursor(tag), cdx->tagInfo(tag)));
        }
        cdx->verify();
        for (int tag = 0; tag < cdx->tagCount(); ++tag)
            fuzz::checkSoundOrder(*cdx->cursor(tag), cdx->tagInfo(tag), orders[static_cast<size_t>(tag)]);
    }
    // The file is sound: it must stay so through changes.
    auto cdx = xbase::CdxFile::open(cdxPath, true);
    for (int tag = 0; tag < cdx->tagCount(); ++tag) {
        cdx->setKeyType(tag, fuzz::keyTypeOf(cdx->tagInfo(tag).keyExpression, schema));
        fuzz::changeOrder([&](std::string_view key, uint32_t recno) { return cdx->insert(tag, key, recno); },
                          [&](std::string_view key, uint32_t recno) { return cdx->remove(tag, key, recno); },
                          [&] { return cdx->cursor(tag); }, cdx->tagInfo(tag), orders[static_cast<size_t>(tag)]);
    }
    fuzz::requireStillSound(*cdx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("cdx");
    static const std::string dbfPath = [] {
        fuzz::createSampleTable(dir.file("S.DBF"));
        return dir.file("S.DBF");
    }();
    static const auto schema = xbase::Table::open(dbfPath, xbase::OpenMode::ReadOnly);
    dir.clear({"S.DBF", "S.FPT"});
    fuzz::writeFile(dir.file("S.CDX"), {reinterpret_cast<const char*>(data), size});

    try {
        checkTable(dbfPath);
    } catch (const xbase::Error&) {
    }
    try {
        checkFile(dir.file("S.CDX"), *schema);
    } catch (const xbase::Error&) {
    }
    return 0;
}
