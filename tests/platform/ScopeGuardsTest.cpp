// The guards of paired calls give back what they took when an exception
// passes through their scope: the table's display, the engine's progress
// callback.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "DbTestSupport.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/db/ProgressScope.h"
#include "xbase/Table.h"

namespace {

class ScopeGuardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dbtest::createAddressTable(dir_, 20, {3, 7});
    }

    QTemporaryDir dir_;
    std::string path_;
};

TEST_F(ScopeGuardsTest, DisabledControlsLetsTheDisplayGoAgainWhenAnExceptionLeaves)
{
    platform::DataTable table;
    table.open(QString::fromStdString(path_));
    dbtest::SignalLog log(table);
    try {
        platform::DisabledControls outer(table);
        platform::DisabledControls inner(table);
        table.next();
        EXPECT_TRUE(table.controlsDisabled());
        EXPECT_EQ(log.take(), QStringList({"afterScroll"}));  // the display hears nothing
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(table.controlsDisabled());
    // One refresh for what happened while held.
    EXPECT_EQ(log.take(), QStringList({"dataSetChanged"}));
    table.next();
    EXPECT_EQ(log.take(), QStringList({"recordChanged", "afterScroll"}));
}

// The callback refers to the caller's locals; the table must not keep it
// once the scope is left, whether by the end or by an exception (here
// thrown by the callback itself, half-way through a pack).
TEST_F(ScopeGuardsTest, ProgressScopeTakesTheCallbackAwayWhenAnExceptionLeaves)
{
    auto table = xbase::Table::open(path_, xbase::OpenMode::Exclusive);
    int calls = 0;
    {
        platform::ProgressScope progress(*table, [&calls](int) { ++calls; });
        table->pack();
    }
    EXPECT_GT(calls, 0);

    calls = 0;
    EXPECT_THROW(
        {
            platform::ProgressScope progress(*table, [&calls](int) {
                ++calls;
                throw std::runtime_error("the window is gone");
            });
            table->createTag("LNAME", "UPPER(LNAME)");
        },
        std::runtime_error);
    EXPECT_EQ(calls, 1);

    table->pack();
    table->createTag("CITY", "UPPER(CITY)");
    EXPECT_EQ(calls, 1) << "the table still called the callback of a scope that was left";
}

}  // namespace
