// A pass over every record through the mapped window: the same bytes as
// reading each record, across window boundaries and with appended records
// still held back; a file cut short behind the engine's back is an error,
// never a fault of the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "xbase/DbfFile.h"
#include "xbase/Error.h"
#include "xbase/RecordScan.h"

namespace {

using testsupport::TempDir;
using xbase::DbfFile;
using xbase::RecordScan;

// Records of about 1,000 bytes, each different, so that the 4 MB window
// ends inside a record and a few thousand records span several windows.
std::string makeTable(const TempDir& dir, uint32_t count)
{
    const std::string path = dir.file("SCAN.DBF");
    std::vector<xbase::FieldSpec> fields;
    for (int f = 0; f < 4; ++f)
        fields.push_back({"F" + std::to_string(f), 'C', 250, 0});
    DbfFile::create(path, fields);
    DbfFile dbf(path, true);
    std::string record = dbf.blankRecord();
    auto append = [&](uint32_t r) {
        const std::string stamp = std::to_string(r * 7919u);
        record.replace(1 + (r % 900), stamp.size(), stamp);
        dbf.appendRecord(record.data());
    };
    for (uint32_t r = 1; r <= count; ++r)
        append(r);
    return path;
}

TEST(RecordScan, GivesEveryRecordAsReadAcrossWindowsAndHeldBackAppends)
{
    TempDir dir;
    const std::string path = makeTable(dir, 9000);
    DbfFile dbf(path, true);
    // More records appended while the count is deferred: they are not in
    // the file yet when the scan starts.
    dbf.deferCount(true);
    std::string extra = dbf.blankRecord();
    for (uint32_t r = 1; r <= 50; ++r) {
        extra[2] = static_cast<char>('A' + r % 26);
        dbf.appendRecord(extra.data());
    }
    ASSERT_EQ(dbf.recordCount(), 9050u);
    std::vector<std::string> viaScan;
    {
        RecordScan scan(dbf);
        for (uint32_t r = 1; r <= dbf.recordCount(); ++r)
            viaScan.emplace_back(scan.record(r), dbf.recordLength());
    }
    for (uint32_t r = 1; r <= dbf.recordCount(); ++r)
        ASSERT_EQ(viaScan[r - 1], std::string(dbf.record(r), dbf.recordLength())) << "record " << r;
    dbf.deferCount(false);
}

TEST(RecordScan, AFileCutShortIsAnErrorNotAFault)
{
    TempDir dir;
    const std::string path = makeTable(dir, 9000);
    DbfFile dbf(path, false);
    // Another program cuts the file to half its records.
    std::filesystem::resize_file(path, dbf.headerLength() + uint64_t(4500) * dbf.recordLength());
    RecordScan scan(dbf);
    try {
        for (uint32_t r = 1; r <= dbf.recordCount(); ++r)
            scan.record(r);
        FAIL() << "the scan read past the end of the file";
    } catch (const xbase::Error& error) {
        EXPECT_EQ(error.kind(), xbase::ErrorKind::Corrupt);
    }
}

}  // namespace
