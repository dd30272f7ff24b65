// The standalone index reader. The input is an .IDX file over the sample
// table (SampleTable.h), which is made once per process.
//
// The file is opened read-only, its key and FOR expressions compiled
// against the table, walked both ways, sought and verified; a file that
// verify() passes must walk the same both ways, in key order, find each
// entry it holds by seeking, and stay sound through inserts and removes.
// xbase::Error is a correct answer to a damaged file; anything else, or a
// sound file that breaks those rules, is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "IndexChecks.h"
#include "SampleTable.h"
#include "xbase/Error.h"
#include "xbase/Expression.h"
#include "xbase/IdxFile.h"
#include "xbase/Table.h"

namespace {

void checkFile(const std::string& idxPath, const xbase::Table& schema)
{
    std::vector<fuzz::Entry> entries;
    {
        auto idx = xbase::IdxFile::open(idxPath, false);
        const xbase::IndexTagInfo& info = idx->info();
        try {
            (void)schema.compile(info.keyExpression);
            if (!info.forExpression.empty())
                (void)schema.compileLogical(info.forExpression);
        } catch (const xbase::Error&) {
            // The file layer reads the keys as bytes all the same.
        }
        idx->setKeyType(fuzz::keyTypeOf(info.keyExpression, schema));
        entries = fuzz::walkCursor(*idx->cursor(), info);
        idx->verify();
        fuzz::checkSoundOrder(*idx->cursor(), info, entries);
    }
    // The file is sound: it must stay so through changes.
    auto idx = xbase::IdxFile::open(idxPath, true);
    idx->setKeyType(fuzz::keyTypeOf(idx->info().keyExpression, schema));
    fuzz::changeOrder([&](std::string_view key, uint32_t recno) { return idx->insert(key, recno); },
                      [&](std::string_view key, uint32_t recno) { return idx->remove(key, recno); },
                      [&] { return idx->cursor(); }, idx->info(), entries);
    fuzz::requireStillSound(*idx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("idx");
    static const auto schema = [] {
        fuzz::createSampleTable(dir.file("S.DBF"));
        return xbase::Table::open(dir.file("S.DBF"), xbase::OpenMode::ReadOnly);
    }();
    dir.clear({"S.DBF", "S.FPT"});
    fuzz::writeFile(dir.file("S.IDX"), {reinterpret_cast<const char*>(data), size});

    try {
        checkFile(dir.file("S.IDX"), *schema);
    } catch (const xbase::Error&) {
    }
    return 0;
}
