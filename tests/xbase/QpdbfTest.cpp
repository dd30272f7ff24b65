// The engine tool, run as a person would run it.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

using namespace testsupport;

namespace {

// Runs the built tool through the shell with stderr merged into stdout, so error messages appear
// in the returned text; the exit code is stored only when asked for.
std::string qpdbf(const std::string& args, int* status = nullptr)
{
    std::string out;
    int code = runCommand(std::string(QP_TOOLS_DIR) + "/qpdbf " + args + " 2>&1", &out);
    if (status)
        *status = code;
    return out;
}

TEST(Qpdbf, ReadsTheReferenceTable)
{
    const std::string table = fixturePath("xbase/ADDRREF.DBF");
    EXPECT_NE(qpdbf("info " + table).find("records: 300"), std::string::npos);

    // With --deleted the dump includes deleted records, so it should match every record in the
    // expected fixture.
    QJsonDocument dump = QJsonDocument::fromJson(QByteArray::fromStdString(qpdbf("dump --json --deleted " + table)));
    QJsonObject expected = readJson(fixturePath("xbase/ADDRREF.expected.json")).object();
    ASSERT_EQ(dump.array().size(), expected["records"].toArray().size());
    QJsonObject first = dump.array()[0].toObject();
    QJsonObject want = expected["records"].toArray()[0].toObject();
    EXPECT_EQ(first["values"].toObject()["LNAME"], want["values"].toObject()["LNAME"]);
    // The dump lists the memo among the values, while the fixture keeps it under a separate memo
    // object.
    EXPECT_EQ(first["values"].toObject()["MEMO"], want["memo"].toObject()["MEMO"]);

    EXPECT_EQ(qpdbf("count " + table + " 'UPPER(LNAME) = \"SMITH\"'"), "31\n");
    // 36 against 31: five matching records are deleted and are counted only with --deleted.
    EXPECT_EQ(qpdbf("count " + table + " 'UPPER(LNAME) = \"SMITH\"' --deleted"), "36\n");
    EXPECT_EQ(qpdbf("check " + table), "26 orders sound\n");
    EXPECT_EQ(qpdbf("seek " + table + " ZIP 606"), "found 13\n");

    int status = 0;
    // A query with an unclosed parenthesis fails with status 1.
    qpdbf("count " + table + " 'UPPER(LNAME'", &status);
    EXPECT_EQ(status, 1);
    // An unknown command is a usage error, with status 2.
    qpdbf("frobnicate " + table, &status);
    EXPECT_EQ(status, 2);
}

TEST(Qpdbf, CreatesFillsIndexesAndPacks)
{
    TempDir dir;
    const std::string table = dir.file("T.DBF");
    // The CSV uses CRLF line ends and a doubled quote inside a quoted value.
    writeFile(dir.file("rows.csv"), "NAME,NOTE\r\nCole,\"says \"\"hi\"\"\"\r\nAble,x\r\n");
    int status = 0;
    // Each field is given as name:type with an optional length.
    qpdbf("create " + table + " NAME:C:10 NOTE:M", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(qpdbf("append-csv " + table + " " + dir.file("rows.csv")), "2 records appended\n");
    EXPECT_EQ(qpdbf("index " + table + " NAME 'UPPER(NAME)'"), "tag 1\n");
    // Record numbers come out in tag order: Able (record 2) before Cole (record 1).
    EXPECT_EQ(qpdbf("order " + table + " NAME"), "[2, 1]\n");
    // Each line shows the record number and the value in quotes; quotes inside the value are
    // printed as they are.
    EXPECT_EQ(qpdbf("eval " + table + " NOTE"), "1 \"says \"hi\"\"\n2 \"x\"\n");
    EXPECT_EQ(qpdbf("reindex " + table), "1 tags rebuilt\n");
    // No record is deleted, so packing keeps both.
    EXPECT_EQ(qpdbf("pack " + table), "2 records\n");
    EXPECT_EQ(qpdbf("check " + table), "1 orders sound\n");
}

// CSV as RFC 4180 writes it: quoted values with commas, doubled quotes and
// line breaks, a DELMARK column for the delete mark; a row that cannot be
// stored stops the run with its row number.
TEST(Qpdbf, AppendsCsvInBulkWithQuotedLineBreaksAndDeleteMarks)
{
    TempDir dir;
    const std::string table = dir.file("T.DBF");
    qpdbf("create " + table + " NAME:C:10 FLAG:L NOTE:M");
    // The columns come in another order than the table's, a blank line and a bare LF line end
    // appear, and the last row omits DELMARK and FLAG.
    writeFile(dir.file("rows.csv"), "NAME,NOTE,DELMARK,FLAG\r\n"
                                    "\"Cole, Jr\",\"line one\r\nline \"\"two\"\"\",0,T\r\n"
                                    "\r\n"
                                    "Able,,1,F\n"
                                    "Baker,\"x\"\r\n");
    // The blank line adds no record, so four data lines give three records.
    EXPECT_EQ(qpdbf("append-csv " + table + " " + dir.file("rows.csv")), "3 records appended\n");
    EXPECT_EQ(qpdbf("eval " + table + " 'NAME + IIF(DELETED(), \"*\", \"-\") + IIF(FLAG, \"T\", \"F\")' --deleted"),
              "1 \"Cole, Jr  -T\"\n2 \"Able      *F\"\n3 \"Baker     -F\"\n");
    QJsonDocument dump = QJsonDocument::fromJson(QByteArray::fromStdString(qpdbf("dump --json " + table)));
    // Without --deleted the dump leaves out Able, which DELMARK 1 marked deleted.
    ASSERT_EQ(dump.array().size(), 2);
    EXPECT_EQ(dump.array()[0].toObject()["values"].toObject()["NOTE"].toString(), "line one\r\nline \"two\"");

    struct Case {
        const char* rows;
        const char* message;
    };
    // Row numbers count the header as row 1; the too-long name case checks only the prefix of its
    // message.
    const Case refused[] = {
        {"NAME\r\n\"Open\r\n", "Row 2: a quoted value is not closed"},
        {"NAME,DELMARK\r\nA,0\r\nB,maybe\r\n", "Row 3: DELMARK takes 1 or 0"},
        {"NAME\r\nA,B\r\n", "Row 2 has 2 values; the header names 1"},
        {"NAME\r\nMuch too long a name\r\n", "Row 2: "},
        {"NAME,WHO\r\nA,B\r\n", "The table has no field WHO"},
    };
    for (const Case& c : refused) {
        writeFile(dir.file("bad.csv"), c.rows);
        int status = 0;
        const std::string out = qpdbf("append-csv " + table + " " + dir.file("bad.csv"), &status);
        EXPECT_EQ(status, 1) << c.rows;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // The rows before a refused one stay: one from the DELMARK case.
    EXPECT_EQ(qpdbf("count " + table + " '.T.' --deleted"), "4\n");
}

// A CDX page by page: every page once, in file order, each named by what
// it is; a damaged one is refused with the engine's message.
TEST(Qpdbf, ListsAnIndexPageByPage)
{
    TempDir dir;
    const std::string table = dir.file("T.DBF");
    qpdbf("create " + table + " NAME:C:10");
    std::string rows = "NAME\r\n";
    // 200 names are enough to give the order an interior root above leaves at level 2.
    for (int i = 0; i < 200; ++i)
        rows += "Name" + std::to_string(i) + "\r\n";
    writeFile(dir.file("rows.csv"), rows);
    qpdbf("append-csv " + table + " " + dir.file("rows.csv"));
    qpdbf("index " + table + " NAME 'UPPER(NAME)'");

    const std::string listing = qpdbf("pages " + dir.file("T.CDX"));
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(listing.substr(start, end - start));
    ASSERT_GE(lines.size(), 7u) << listing;
    // Every page is 512 bytes, so the file size gives the number of lines the listing must hold
    // before its summary.
    const size_t pages = std::filesystem::file_size(dir.file("T.CDX")) / 512;
    EXPECT_EQ(lines.back(), std::to_string(pages) + " pages: 4 header, 0 free, 0 lost") << listing;
    ASSERT_EQ(lines.size(), pages + 1) << listing;
    for (size_t p = 0; p < pages; ++p)
        EXPECT_EQ(lines[p].substr(0, lines[p].find(' ')), std::to_string(p * 512)) << lines[p];
    EXPECT_EQ(lines[0], "0 header    directory");
    EXPECT_EQ(lines[2], "1024 leaf      directory, level 1 (root), 1 entries, left -1, right -1");
    EXPECT_NE(listing.find("interior  order NAME, level 1 (root)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("leaf      order NAME, level 2, "), std::string::npos) << listing;

    // A file of 1024 identical filler bytes is no valid index; the error names the file and the
    // status is 1.
    writeFile(dir.file("BAD.CDX"), std::string(1024, '\x5A'));
    int status = 0;
    EXPECT_NE(qpdbf("pages " + dir.file("BAD.CDX"), &status).find("BAD.CDX"), std::string::npos);
    EXPECT_EQ(status, 1);
}

}  // namespace
