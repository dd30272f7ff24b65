// FIELDS.LST: the browse grid's column order kept in the sysdata folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/AddressTestFile.h"
#include "data/FieldOrderFile.h"
#include "data/SystemTables.h"
#include "platform/TempProgramDir.h"

using namespace data;

namespace {

// Each test gets its own program folder with a sysdata subfolder, and its own address file opened
// in the default column order.
class FieldOrderFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(program_.path() + QStringLiteral("sysdata"))); }

    QStringList fieldNames()
    {
        QStringList names;
        for (int i = 0; i < table().fieldCount(); ++i)
            names.append(table().field(i)->fieldName());
        return names;
    }
    platform::DataTable& table() { return file_.table(); }
    // Writes raw bytes to the column-order file, by default sysdata/FIELDS.LST under the program
    // folder.
    void writeList(const QByteArray& bytes, const QString& name = QStringLiteral("sysdata/FIELDS.LST"))
    {
        QFile file(program_.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    TempProgramDir program_;
    AddressTestFile file_;
};

TEST_F(FieldOrderFileTest, AMissingFileChangesNothing)
{
    const QStringList before = fieldNames();
    readFieldOrder(table());
    EXPECT_EQ(fieldNames(), before);
    // Even when no file exists, fieldOrderFilePath names the place it would be written.
    EXPECT_EQ(fieldOrderFilePath(), program_.path() + QStringLiteral("sysdata/FIELDS.LST"));
}

// Moving "City" first survives into the next run, whose table starts from
// the default order.
TEST_F(FieldOrderFileTest, TheOrderSurvivesARestart)
{
    table().moveField(table().fieldByName(QStringLiteral("CITY")), 0);
    const QStringList order = fieldNames();
    ASSERT_TRUE(writeFieldOrder(table()).ok());

    QFile written(fieldOrderFilePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds one field name per line in Latin-1, each line ending in CR LF, the last one
    // included.
    EXPECT_EQ(written.readAll(), order.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");

    // A second address file opens in the default order and takes up the saved order from the same
    // program folder.
    AddressTestFile nextRun;
    readFieldOrder(nextRun.table());
    QStringList names;
    for (int i = 0; i < nextRun.table().fieldCount(); ++i)
        names.append(nextRun.table().field(i)->fieldName());
    EXPECT_EQ(names, order);
    EXPECT_EQ(names.first(), "CITY");
}

TEST_F(FieldOrderFileTest, DamagedFilesAreReadAsFarAsTheyMakeSense)
{
    const QStringList defaults = fieldNames();
    // The expected order: the given names first, then every other column in its default order.
    auto movedToFront = [&defaults](const QStringList& front) {
        QStringList order = front;
        for (const QString& name : defaults)
            if (!order.contains(name))
                order.append(name);
        return order;
    };
    // Cases: a file with non-text bytes is ignored whole; unknown names are skipped; LF endings
    // and a last line with no ending are read; a second mention of a name, in any case, is
    // ignored; names are trimmed of blanks and tabs and matched in any letter case; a lone CR ends
    // a line.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"empty", QByteArray(), defaults},
        {"binary", QByteArray("\x00\xff\xfe\x01" "CITY\x00", 10), defaults},
        {"unknown names skipped", "BOGUS\r\nZIP\r\nNOTAFIELD\r\nCITY\r\n", movedToFront({"ZIP", "CITY"})},
        {"partial", "ZIP\nCITY", movedToFront({"ZIP", "CITY"})},
        {"repeats", "ZIP\r\nCITY\r\nZIP\r\nzip\r\n", movedToFront({"ZIP", "CITY"})},
        {"any case, blanks, CR only", "  zip \r\r\tcityStateZip\rdisplaydate", movedToFront({"ZIP", "CityStateZip", "DisplayDate"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, since readFieldOrder moves the columns of the table it is
        // given.
        AddressTestFile fresh;
        writeList(c.bytes);
        readFieldOrder(fresh.table());
        QStringList names;
        for (int i = 0; i < fresh.table().fieldCount(); ++i)
            names.append(fresh.table().field(i)->fieldName());
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(FieldOrderFileTest, OnlyTheStartOfAHugeFileIsRead)
{
    // One line longer than kFieldOrderFileLimit pushes the CITY line past the part that is read,
    // while ZIP on the first line is still used.
    QByteArray bytes(kFieldOrderFileLimit + 10, 'x');
    bytes += "\nCITY\n";
    writeList(QByteArray("ZIP\n") + bytes);
    readFieldOrder(table());
    EXPECT_EQ(table().field(0)->fieldName(), "ZIP");
    // CITY is at 12 in the default order. ZIP moving from 14 to the front puts CITY at 13.
    EXPECT_EQ(table().indexOf(table().fieldByName(QStringLiteral("CITY"))), 13);  // unmoved, after ZIP came out
}

TEST_F(FieldOrderFileTest, TheFileIsFoundInAnyLetterCase)
{
    ASSERT_TRUE(QDir(program_.path()).rename(QStringLiteral("sysdata"), QStringLiteral("SYSDATA")));
    writeList("ZIP\r\n", QStringLiteral("SYSDATA/fields.lst"));
    // The folder and the file are found whatever their letter case. The write goes back to that
    // same file rather than adding FIELDS.LST beside it.
    EXPECT_EQ(fieldOrderFilePath(), program_.path() + QStringLiteral("SYSDATA/fields.lst"));
    readFieldOrder(table());
    EXPECT_EQ(table().field(0)->fieldName(), "ZIP");
    ASSERT_TRUE(writeFieldOrder(table()).ok());
    EXPECT_FALSE(QFile::exists(program_.path() + QStringLiteral("SYSDATA/FIELDS.LST")));
}

TEST_F(FieldOrderFileTest, AFailedWriteIsTold)
{
    // A folder stands where the file would be renamed into place.
    ASSERT_TRUE(QDir().mkpath(program_.path() + QStringLiteral("sysdata/FIELDS.LST")));
    // The write fails, the Outcome says so with the path, and the folder in the way is left as it
    // was.
    const Outcome outcome = writeFieldOrder(table());
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.text().startsWith(QStringLiteral("Unable to save the column order to ")));
    EXPECT_TRUE(QFileInfo(program_.path() + QStringLiteral("sysdata/FIELDS.LST")).isDir());
}

}  // namespace
