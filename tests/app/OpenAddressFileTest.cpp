// The open sequence: refused files, the rebuild question and its answers.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <utility>

#include "app/OpenAddressFile.h"
#include "data/AddressFile.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

namespace {

// Each test starts from a fresh address file ADD0001.DBF, created with the new field lengths in a
// temporary folder, and from a table configured with the address fields; app::OpenQPWDBF then
// opens the file into that table. The rebuild callback counts its calls and rebuilds the index
// through the data layer. The scripted user interface supplies the Yes or No answer and keeps
// every message, question and problem shown. Tests damage the index or the data file, then check
// what is asked, whether the table ends up active and how often the rebuild ran.
class OpenAddressFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath(QStringLiteral("ADD0001.DBF"));
        ASSERT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()));
        data::configureAddressFields(table_);
    }
    // CreateAddressFile made the index ADD0001.CDX beside the data file, so removing it must
    // succeed.
    void dropIndex() { ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("ADD0001.CDX")))); }
    app::RebuildFn rebuildCounted()
    {
        return [this](platform::DataTable& table) {
            ++rebuilds_;
            data::rebuildAddressFile(*table.engine(), {}, {});
            // Returning true tells the open that the rebuild worked.
            return true;
        };
    }

    QTemporaryDir dir_;
    QString path_;
    platform::DataTable table_;
    platform::ScriptedUserInterface user_;
    int rebuilds_ = 0;
};

TEST_F(OpenAddressFileTest, AValidFileOpensWithoutAQuestion)
{
    EXPECT_TRUE(app::OpenQPWDBF(path_, table_, rebuildCounted()));
    EXPECT_TRUE(table_.isActive());
    EXPECT_TRUE(user_.shown().empty());
    // An empty path is refused and false is returned.
    EXPECT_FALSE(app::OpenQPWDBF(QString(), table_, rebuildCounted()));
}

// Whatever is wrong with the index (gone, unreadable, or left behind the
// records by a crash) the user is asked once and it is rebuilt.
TEST_F(OpenAddressFileTest, ABadIndexIsRebuiltOnYes)
{
    const QString cdx = dir_.filePath(QStringLiteral("ADD0001.CDX"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"missing", [&] { dropIndex(); }},
        {"unreadable", [&] { write(cdx, QByteArray(2048, '\xEE')); }},
        {"left behind by a crash", [&] { write(cdx + QStringLiteral(".pending"), {}); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Each round starts from a closed table, since the previous round left it open.
        table_.close();
        damage();
        user_.answerYes();
        // Counting before the open lets each round check that exactly one question was added.
        const size_t asked = user_.shown().size();
        EXPECT_TRUE(app::OpenQPWDBF(path_, table_, rebuildCounted()));
        EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));
        // The marker file is gone once the rebuild has run.
        EXPECT_FALSE(QFile::exists(cdx + QStringLiteral(".pending")));
        ASSERT_EQ(user_.shown().size(), asked + 1);
        EXPECT_EQ(user_.shown().back().message.text,
                  "The index file for " + path_ + "\r\nis missing or invalid. Rebuild now?");
        EXPECT_EQ(user_.shown().back().message.title, "Warning");
    }
    EXPECT_EQ(rebuilds_, 3);
    EXPECT_TRUE(user_.problems().isEmpty());
}

TEST_F(OpenAddressFileTest, DecliningTheRebuildLeavesNoFileOpen)
{
    dropIndex();
    user_.answerNo();
    EXPECT_FALSE(app::OpenQPWDBF(path_, table_, rebuildCounted()));
    EXPECT_EQ(rebuilds_, 0);
    EXPECT_FALSE(table_.isActive());
    EXPECT_TRUE(user_.problems().isEmpty());
}

// A rebuild that throws leaves the open to the caller's guard; the table's
// controls follow it again all the same.
TEST_F(OpenAddressFileTest, AFailingRebuildLeavesTheControlsFollowingTheTable)
{
    dropIndex();
    user_.answerYes();
    const app::RebuildFn failing = [](platform::DataTable&) -> bool { throw std::runtime_error("rebuild failed"); };
    EXPECT_THROW(app::OpenQPWDBF(path_, table_, failing), std::runtime_error);
    // The controls are enabled again even though the rebuild threw.
    EXPECT_FALSE(table_.controlsDisabled());
    EXPECT_TRUE(user_.problems().isEmpty());
}

TEST_F(OpenAddressFileTest, AFileInUseOrNotAnAddressFileIsRefused)
{
    // The holder keeps the file open for the whole test.
    auto holder = xbase::Table::open(path_.toStdString());  // in use elsewhere
    EXPECT_FALSE(app::OpenQPWDBF(path_, table_, rebuildCounted()));
    EXPECT_EQ(user_.messageTexts(),
              QStringList{"Unable to open " + path_ + "\r\n\r\n * May not be a Quillpost file.\r\n * May be in use by another program or user"});
    EXPECT_FALSE(table_.isActive());
}

// The data layer hands back "not found"; the window tells it, then its own
// refusal.
TEST_F(OpenAddressFileTest, AMissingFileIsToldThenRefused)
{
    const QString missing = path_ + QStringLiteral(".gone.DBF");
    EXPECT_FALSE(app::OpenQPWDBF(missing, table_, rebuildCounted()));
    // A missing file gives two messages, in this order.
    EXPECT_EQ(user_.messageTexts(),
              (QStringList{"File " + missing + " not found",
                           "Unable to open " + missing + "\r\n\r\n * May not be a Quillpost file.\r\n * May be in use by another program or user"}));
    EXPECT_FALSE(table_.isActive());
}

}  // namespace
