// Finding a table's files regardless of letter case: one rule, whatever the
// order of the directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "xbase/File.h"

using namespace testsupport;

namespace {

TEST(FileNames, ExactNameFirstThenTheFirstCaseVariantInNameOrder)
{
    TempDir dir;
    const std::string folder = dir.path() + "/";
    for (const char* name : {"t.fpt", "T.fpt", "T.FPT", "x.Cdx"})
        writeFile(folder + name, name);
    std::filesystem::create_directory(folder + "A.CDX");
    writeFile(folder + "a.cdx", "file");

    struct Case {
        const char* asked;
        const char* found;
    };
    const std::vector<Case> cases = {
        {"t.fpt", "t.fpt"},   // exact
        {"T.fpt", "T.fpt"},   // exact
        {"t.FPT", "T.FPT"},   // variants T.FPT < T.fpt < t.fpt in name order
        {"X.CDX", "x.Cdx"},
        {"A.cdx", "a.cdx"},   // a folder of that name is not a file
        {"y.cdx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::string found = xbase::findFileNoCase(folder, c.asked);
        EXPECT_EQ(found, *c.found ? folder + c.found : "");
    }
    EXPECT_EQ(xbase::findEntryNoCase(folder, "a.CDX", xbase::pathExists), "A.CDX");
    EXPECT_EQ(xbase::findCompanion(folder + "T.dbf", ".FpT"), folder + "T.FPT");
}

}  // namespace
