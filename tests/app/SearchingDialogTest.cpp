// The window "Searching" of the memo search: it runs once shown, keeps the
// program responsive, stops on Cancel and closes itself.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AppTestSupport.h"
#include "app/Beep.h"
#include "app/TQPWSearching.h"
#include "data/AddressTestFile.h"
#include "platform/TempProgramDir.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

using app::TQPWSearching;

namespace {

// Tests TQPWSearching, the window that searches the memos of a table, and app::FindTextInMemo,
// which runs that search from the current record. The first test checks the window's captions,
// then finds a match, continues to the next one, runs past the end with a beep, and handles a very
// long search text. The second fills a million records and checks that the search, run inside
// exec, still serves repaint requests and the Cancel button. The fixture only provides the
// temporary program folder and the scripted user interface.
class SearchingDialogTest : public ::testing::Test {
protected:
    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
};

TEST_F(SearchingDialogTest, FindsAndClosesItself)
{
    AddressTestFile file;
    file.add({{"LNAME", "Adams"}});
    file.add({{"LNAME", "Baker"}}, QStringLiteral("Lunch at the FAIR"));
    file.add({{"LNAME", "Clark"}}, QStringLiteral("the fair"));
    file.table().first();

    {
        // The window is built but never shown, so no search starts and searching() stays false.
        TQPWSearching dialog(file.table(), QStringLiteral("fair"), true);
        EXPECT_EQ(dialog.windowTitle(), "Searching");
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("SearchingLabel"))->text(), "Searching for: fair");
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), "Cancel");
        EXPECT_FALSE(dialog.searching());
    }
    const int beeps = app::beepCount();
    // With true the search finds Baker's memo, whose "FAIR" matches "fair" regardless of case;
    // with false it goes on past the current record to Clark.
    EXPECT_TRUE(app::FindTextInMemo(file.table(), QStringLiteral("fair"), true));
    EXPECT_EQ(file.value("LNAME"), "Baker");
    EXPECT_TRUE(app::FindTextInMemo(file.table(), QStringLiteral("fair"), false));
    EXPECT_EQ(file.value("LNAME"), "Clark");
    // A found text makes no beep.
    EXPECT_EQ(app::beepCount(), beeps);
    EXPECT_FALSE(file.table().controlsDisabled());

    // Across the end: nothing more, a beep, the record stays.
    EXPECT_FALSE(app::FindTextInMemo(file.table(), QStringLiteral("fair"), false));
    EXPECT_EQ(file.value("LNAME"), "Clark");
    EXPECT_EQ(app::beepCount(), beeps + 1);

    // A search text of 10,000 characters is cut and searched like any other.
    EXPECT_FALSE(app::FindTextInMemo(file.table(), QString(10000, QLatin1Char('x')), true));
    EXPECT_EQ(file.value("LNAME"), "Clark");
    EXPECT_TRUE(user_.shown().empty());
}

// A table of a million records, none with the text: while it is searched
// the window repaints and answers Cancel.
TEST_F(SearchingDialogTest, RepaintsAndAnswersCancelInAMillionRecords)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("BIG.DBF")).toStdString();
    xbase::Table::create(path, {{"LNAME", 'C', 10, 0}, {"MEMO", 'M', 10, 0}});
    {
        auto engine = xbase::Table::open(path);
        // Bulk append is on for the million appends and off again before the engine closes at the
        // end of the scope, which comes before the DataTable opens the file.
        engine->setBulkAppend(true);
        for (int i = 0; i < 1000000; ++i) {
            engine->append();
            // Every tenth record has a memo and none contains "needle", so the whole table is
            // searched without a match.
            if (i % 10 == 0)
                engine->setMemo(1, "a memo without it");
            engine->post();
        }
        engine->setBulkAppend(false);
    }
    platform::DataTable table;
    table.open(QString::fromStdString(path));
    // The search starts from this record, and a cancel must leave it current.
    table.goTo(12345);

    TQPWSearching dialog(table, QStringLiteral("needle"), true);
    int paintsWhileSearching = 0;
    bool cancelledWhileSearching = false;
    int ticks = 0;
    QTimer watcher;
    // The timer fires only when the event loop runs, so ticks counted while searching() is true
    // show that the search yields to events.
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!dialog.searching())
            return;
        // First ask for a repaint, later press Cancel: both are served mid-search.
        if (++ticks == 1) {
            dialog.findChild<QLabel*>(QStringLiteral("SearchingLabel"))->update();
        } else if (ticks == 3) {
            cancelledWhileSearching = true;
            dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        }
    });
    struct PaintCounter : QObject {
        TQPWSearching* dialog;
        int* paints;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && dialog->searching())
                ++*paints;
            // Returning false lets the label paint as usual.
            return false;
        }
    } counter;
    counter.dialog = &dialog;
    counter.paints = &paintsWhileSearching;
    dialog.findChild<QLabel*>(QStringLiteral("SearchingLabel"))->installEventFilter(&counter);
    watcher.start();
    // exec shows the window, which starts the search, and returns once the window has closed
    // itself after the cancel.
    dialog.exec();
    watcher.stop();

    EXPECT_TRUE(cancelledWhileSearching);
    EXPECT_GT(paintsWhileSearching, 0);
    EXPECT_EQ(dialog.searchResult(), data::MemoSearchResult::Cancelled);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(table.recNo(), 12345u);
    EXPECT_FALSE(table.controlsDisabled());
}

}  // namespace
