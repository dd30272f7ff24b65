// Address files found without regard to letter case, and index tags that
// cannot be built: the failure is told in the address file's own words.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/AddressFile.h"
#include "platform/db/DataTable.h"
#include "xbase/Table.h"

using namespace data;

namespace {

class AddressFileCaseAndTagsTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir_;
};

TEST_F(AddressFileCaseAndTagsTest, OpensTheFileWhateverTheCaseOfItsName)
{
    const struct {
        const char* created;
        const char* asked;
    } cases[] = {
        {"ADD0002.DBF", "add0002.dbf"},
        {"add0003.dbf", "ADD0003.DBF"},
        {"DATA/Add0004.Dbf", "data/ADD0004.DBF"},
        {"add0005.DBF", "add0005.DBF"},
    };
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("DATA")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_TRUE(CreateAddressFile(path(QLatin1String(c.created)), NewFieldLengths()));
        platform::DataTable table;
        const Outcome opened = OpenDBFTable(path(QLatin1String(c.asked)), table);
        EXPECT_TRUE(opened) << opened.text().toStdString();
        ASSERT_TRUE(table.isActive());
        EXPECT_EQ(table.path(), path(QLatin1String(c.created)));
        EXPECT_TRUE(CheckValidIndex(*table.engine()));  // its index, in its own case, too
    }

    platform::DataTable table;
    const Outcome missing = OpenDBFTable(path(QStringLiteral("add0009.dbf")), table);
    EXPECT_EQ(missing.text(), "File " + path(QStringLiteral("add0009.dbf")) + " not found");
    // A folder of that name is no file either.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ADD0010.DBF")));
    EXPECT_EQ(OpenDBFTable(path(QStringLiteral("add0010.dbf")), table).text(),
              "File " + path(QStringLiteral("add0010.dbf")) + " not found");
    EXPECT_FALSE(table.isActive());
}

TEST_F(AddressFileCaseAndTagsTest, TagsThatCannotBeBuiltAreToldAsSuch)
{
    ASSERT_TRUE(CreateAddressFile(path(QStringLiteral("ADD0001.DBF")), NewFieldLengths()));
    const std::string file = path(QStringLiteral("ADD0001.DBF")).toStdString();
    const QString cdx = path(QStringLiteral("ADD0001.CDX"));
    const struct {
        const char* what;
        xbase::OpenMode mode;
        bool cdxIsAFolder;
    } cases[] = {
        {"a file opened read-only", xbase::OpenMode::ReadOnly, false},
        {"a folder where the index goes", xbase::OpenMode::Exclusive, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cdxIsAFolder) {
            ASSERT_TRUE(QFile::remove(cdx));
            ASSERT_TRUE(QDir().mkdir(cdx));
        }
        auto table = xbase::Table::open(file, c.mode);
        const Outcome tags = CreateAddressTags(*table);
        EXPECT_FALSE(tags);
        EXPECT_EQ(tags.text(), "Unable to create index files");
        EXPECT_FALSE(AddIndexTag(*table, QStringLiteral("LNAME"), QStringLiteral("UPPER(LNAME)")));
        if (!c.cdxIsAFolder) {
            // A table that cannot build the tags keeps the index it has.
            table.reset();
            EXPECT_TRUE(CheckValidIndex(*xbase::Table::open(file, xbase::OpenMode::ReadOnly)));
        }
    }

    // With the folder gone the same table builds them.
    ASSERT_TRUE(QDir().rmdir(cdx));
    auto table = xbase::Table::open(file);
    EXPECT_TRUE(CreateAddressTags(*table));
    EXPECT_TRUE(CheckValidIndex(*table));
    EXPECT_TRUE(AddIndexTag(*table, QStringLiteral("EXTRA"), QStringLiteral("UPPER(CITY)")));
    EXPECT_FALSE(AddIndexTag(*table, QStringLiteral("BAD"), QStringLiteral("UPPER(NOFIELD)")));
}

// A new file whose tags cannot be built: the index message first, then the
// creation's.
TEST_F(AddressFileCaseAndTagsTest, CreationWithoutTagsSaysBoth)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("ADD0001.CDX"))));
    const Outcome created = CreateAddressFile(path(QStringLiteral("ADD0001.DBF")), NewFieldLengths());
    EXPECT_FALSE(created);
    EXPECT_EQ(created.text(), "Unable to create index files\r\nFile creation failed");

    // A folder that cannot take a file: the creation itself fails.
    const Outcome refused = CreateAddressFile(path(QStringLiteral("NODIR/ADD0001.DBF")), NewFieldLengths());
    EXPECT_EQ(refused.text(), "Create failed");
}

}  // namespace
