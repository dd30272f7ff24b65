/*
 * Checks case-insensitive file lookup in a temporary DATA folder whose files mix upper and lower
 * case. findFileNoCase matches every part of a path and returns the spelling found on disk, or an
 * empty string when any part is missing. findCompanionFile finds a file with the same base name
 * and another extension in the same way. companionFileName only builds such a name, with the new
 * extension in the case of the old one.
 */
#include "platform/system/FileNoCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::companionFileName;
using platform::findCompanionFile;
using platform::findFileNoCase;

namespace {

class FileNoCaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("DATA")));
        // both.dbf and BOTH.DBF are two distinct files, which needs a case-sensitive file system.
        // They test which variant wins.
        for (const char* name : {"DATA/add0001.DBF", "DATA/add0001.fpt", "DATA/ADD0001.CDX", "DATA/both.dbf",
                                 "DATA/BOTH.DBF"}) {
            QFile file(at(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString at(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

    QTemporaryDir dir_;
};

TEST_F(FileNoCaseTest, FindsEveryPartOfThePathWithoutRegardToCase)
{
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("data/ADD0001.dbf"))), at(QStringLiteral("DATA/add0001.DBF")));
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("DATA/add0001.DBF"))), at(QStringLiteral("DATA/add0001.DBF")));
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("Data"))), at(QStringLiteral("DATA")));
    // A missing file, a missing folder and an empty path all give an empty string rather than the
    // name asked for.
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("DATA/add0002.dbf"))), QString());
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("nothere/add0001.dbf"))), QString());
    EXPECT_EQ(findFileNoCase(QString()), QString());
}

TEST_F(FileNoCaseTest, PrefersTheExactNameAmongCaseVariants)
{
    // When one variant matches the request exactly, that spelling wins over the other.
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("DATA/both.dbf"))), at(QStringLiteral("DATA/both.dbf")));
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("DATA/BOTH.DBF"))), at(QStringLiteral("DATA/BOTH.DBF")));
    // Neither matches exactly: the first in name order, every time.
    EXPECT_EQ(findFileNoCase(at(QStringLiteral("data/Both.Dbf"))), at(QStringLiteral("DATA/BOTH.DBF")));
}

TEST_F(FileNoCaseTest, FindsCompanionsWhateverTheirCase)
{
    const QString table = at(QStringLiteral("DATA/add0001.DBF"));
    EXPECT_EQ(findCompanionFile(table, QStringLiteral("FPT")), at(QStringLiteral("DATA/add0001.fpt")));
    // The extension asked for may be in any case. The result is the spelling on disk, here upper
    // case while the table's is mixed.
    EXPECT_EQ(findCompanionFile(table, QStringLiteral("cdx")), at(QStringLiteral("DATA/ADD0001.CDX")));
    // The table path itself may be misspelt in case; the companion is still found under the real
    // folder name.
    EXPECT_EQ(findCompanionFile(at(QStringLiteral("data/ADD0001.DBF")), QStringLiteral("fpt")),
              at(QStringLiteral("DATA/add0001.fpt")));
    EXPECT_EQ(findCompanionFile(table, QStringLiteral("IDX")), QString());
}

TEST(CompanionFileNameTest, FollowsTheCaseOfTheExtension)
{
    // The new extension takes the case of the old one: DBF gives FPT, dbf or Dbf give lower case.
    // A dot in a folder name or a leading dot starts no extension, so the extension is appended.
    // Only the last extension of a.b.DBF is replaced.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"DATA/add0001.DBF", "fpt", "DATA/add0001.FPT"},
        {"data/add0001.dbf", "CDX", "data/add0001.cdx"},
        {"data/Add0001.Dbf", "CDX", "data/Add0001.cdx"},
        {"x.y/name", "fpt", "x.y/name.fpt"},
        {"dir/.hidden", "fpt", "dir/.hidden.fpt"},
        {"a.b.DBF", "fpt", "a.b.FPT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(companionFileName(QString::fromLatin1(c.path), QString::fromLatin1(c.extension)),
                  QString::fromLatin1(c.expected));
    }
}

}  // namespace
