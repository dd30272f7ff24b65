// "Rebuild System Indexes": packs the six system tables in their order with
// their status texts, rebuilds each tag, skips what it cannot rebuild, and
// cannot be closed while it runs but always closes afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "app/TSystemReindex.h"
#include "data/SystemTables.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataTable.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

using app::TSystemReindex;
using data::SystemTable;

namespace {

// In the dialog's order.
const SystemTable kOrder[] = {SystemTable::Letter,        SystemTable::Label,    SystemTable::CityStateZip,
                              SystemTable::LabelTemplate, SystemTable::Envelope, SystemTable::Report};
// Status texts in the same order as kOrder; the first test expects exactly these six to appear,
// one after another, while the rebuild runs.
const char* const kStatusTexts[] = {
    "Rebuilding Letters File indexes",       "Rebuilding Label File indexes",
    "Rebuilding State/Province File indexes", "Rebuilding Label Setup File indexes",
    "Rebuilding Envelope File indexes",      "Rebuilding Report File indexes",
};

// Rows of every table: the third carries the delete mark.
const std::vector<std::string> kRows = {"zz", "Ab", "gone", "bc"};
// kRows without the delete-marked "gone", in the order the tag reads them; packing must drop that
// row and keep the other three.
const std::vector<std::string> kKeptInTagOrder = {"Ab", "bc", "zz"};

// The xbase calls take a std::string path, so the QString is turned into the local file-name
// encoding first.
std::string encodePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// CityStateZip rows are keyed on STATE and all other tables on DESCRIPT; createTable and
// valuesInTagOrder must use the same field.
const char* keyField(SystemTable table)
{
    return table == SystemTable::CityStateZip ? "STATE" : "DESCRIPT";
}

class TSystemReindexTest : public ::testing::Test {
protected:
    // Every test starts with all six tables freshly made, so each file holds 4 records, one of
    // them delete-marked.
    void SetUp() override
    {
        for (SystemTable table : kOrder)
            createTable(table);
    }
    // Only the Help test opens the help window; deleting a null pointer does nothing, so the other
    // tests are unaffected.
    void TearDown() override { delete platform::HelpWindow::instance(); }

    // home_.path() is joined without a separator, so the folder "sysdata/" is placed right after
    // it.
    QString fileOf(SystemTable table) const
    {
        return home_.path() + QStringLiteral("sysdata/") + QLatin1String(data::systemTableLayoutOf(table).fileName);
    }
    QString indexOf(SystemTable table) const
    {
        return home_.path() + QStringLiteral("sysdata/") + QLatin1String(data::systemTableLayoutOf(table).baseName) +
               QStringLiteral(".CDX");
    }

    // The table with kRows and its index, made by its opener.
    void createTable(SystemTable table)
    {
        // Made for every table; mkpath returns at once when the folder already exists.
        QDir().mkpath(home_.path() + QStringLiteral("sysdata"));
        // Old files are removed first so that the helper also works when a test calls it a second
        // time (the third test does).
        QFile::remove(fileOf(table));
        QFile::remove(indexOf(table));
        xbase::Table::create(encodePath(fileOf(table)), data::systemTableLayoutOf(table).fields);
        {
            // The block ends the engine's lifetime before the opener below opens the same file.
            auto engine = xbase::Table::open(encodePath(fileOf(table)));
            for (const std::string& value : kRows) {
                engine->append();
                engine->setString(engine->fieldIndex(keyField(table)), value);
                engine->post();
                // The record is marked after its post, so it stays in the file and in the header
                // count until a pack removes it.
                if (value == "gone")
                    engine->deleteRecord();
            }
        }
        // Opening through the program's opener is what builds the index; the ASSERT ends only this
        // helper, but it still fails the test.
        platform::DataTable opened;
        ASSERT_TRUE(data::openSystemTable(table, opened));
    }

    // Records in the file, delete-marked ones included (read from the header).
    uint32_t recordsInFile(SystemTable table) const
    {
        // A file that cannot be opened counts as 0 records.
        QFile file(fileOf(table));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray header = file.read(8);
        uint32_t count = 0;
        // Bytes 4 to 7 of the header hold the count low byte first; reading from 7 down, bytes 04
        // 00 00 00 give 4.
        for (int i = 7; i >= 4; --i)
            count = count << 8 | static_cast<uint8_t>(header[i]);
        return count;
    }

    // The key values of the table read through its tag; empty when it has none.
    std::vector<std::string> valuesInTagOrder(SystemTable table) const
    {
        std::vector<std::string> values;
        auto engine = xbase::Table::open(encodePath(fileOf(table)), xbase::OpenMode::ReadOnly);
        // An ordinal of 0 means the tag is missing; the empty result then fails any comparison
        // with kKeptInTagOrder.
        const int tag = engine->tagOrdinal(data::systemTableLayoutOf(table).tagName);
        if (tag == 0)
            return values;
        engine->setOrder(tag);
        for (bool on = engine->first(); on; on = engine->next())
            values.push_back(engine->getString(engine->fieldIndex(keyField(table))));
        // Checked on every read through the tag, so a rebuilt index must also pass the engine's
        // own check.
        EXPECT_TRUE(engine->checkIndexes().empty());
        return values;
    }

    template <typename T>
    static T* control(const QWidget& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        // A missing child is reported by name here; the null is still returned, and callers ASSERT
        // on it.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Calls `watch` at every pass of the event loop while `run` runs.
    static void whileRunning(const std::function<void()>& watch, const std::function<void()>& run)
    {
        // A zero-interval timer fires whenever the event loop runs. `run` is a plain synchronous
        // call, so `watch` only gets control when the dialog lets events through during its work.
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, watch);
        timer.start();
        run();
        timer.stop();
    }

    TempProgramDir home_;
    // Collects every message the program would show; the tests expect none from a rebuild.
    platform::ScriptedUserInterface ui_;
};

TEST_F(TSystemReindexTest, PacksTheSixTablesInOrderWithTheirStatusTexts)
{
    TSystemReindex dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Rebuild System Indexes");
    auto* reindex = control<QPushButton>(dialog, "ReindexButton");
    auto* help = control<QPushButton>(dialog, "HelpButton");
    auto* cancel = control<QPushButton>(dialog, "CancelButton");
    auto* mouseHelp = control<QToolButton>(dialog, "MouseHelpButton");
    auto* bar = control<QProgressBar>(dialog, "ProgressBar");
    auto* status = control<QLabel>(dialog, "StatusLabel");
    ASSERT_TRUE(reindex && help && cancel && mouseHelp && bar && status);
    EXPECT_EQ(reindex->text(), "Reindex");
    EXPECT_EQ(help->text(), "Help");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(status->isHidden());

    // At each new status text: which tables are packed by then (4 rows in the
    // file: not yet; 3: packed), and what the user can reach.
    QStringList statusTexts;
    // One row per status text, holding the header record count of each table in kOrder at the
    // moment that text first appeared.
    std::vector<std::vector<uint32_t>> countsAtStatus;
    bool runningLooksRight = true;
    // Records every value the bar takes, so the percentages can be checked after the run.
    QSignalSpy progress(bar, &QProgressBar::valueChanged);
    whileRunning(
        [&] {
            // Ticks before the click and after the work are ignored.
            if (!dialog.running())
                return;
            // Combined with && so a single tick with a wrong control state fails the test.
            runningLooksRight = runningLooksRight && !bar->isHidden() && !status->isHidden() &&
                                !reindex->isEnabled() && cancel->isHidden() && help->isHidden() &&
                                mouseHelp->isHidden();
            // A snapshot is taken only when the text changes, so this yields one entry per table.
            if (statusTexts.isEmpty() || statusTexts.last() != status->text()) {
                statusTexts << status->text();
                std::vector<uint32_t> counts;
                for (SystemTable table : kOrder)
                    counts.push_back(recordsInFile(table));
                countsAtStatus.push_back(counts);
            }
        },
        [&] { QTest::mouseClick(reindex, Qt::LeftButton); });

    QStringList expectedTexts;
    for (const char* text : kStatusTexts)
        expectedTexts << QLatin1String(text);
    EXPECT_EQ(statusTexts, expectedTexts);
    ASSERT_EQ(countsAtStatus.size(), 6u);
    // At step k only the tables before k are packed. For example, at step 2 (the State/Province
    // text) Letter and Label hold 3 records and the other four still hold 4.
    for (size_t step = 0; step < countsAtStatus.size(); ++step) {
        for (size_t table = 0; table < 6; ++table)
            EXPECT_EQ(countsAtStatus[step][table], table < step ? 3u : 4u) << "step " << step << ", table " << table;
    }
    EXPECT_TRUE(runningLooksRight);

    // Each percentage the engine reported was shown, up to 100.
    ASSERT_FALSE(progress.isEmpty());
    bool reached100 = false;
    for (const QList<QVariant>& signal : progress) {
        const int value = signal.at(0).toInt();
        EXPECT_TRUE(value >= 0 && value <= 100) << value;
        reached100 = reached100 || value == 100;
    }
    EXPECT_TRUE(reached100);

    // Closed, restored, and every table packed with a sound tag.
    EXPECT_FALSE(dialog.isVisible());
    // A finished run closes the dialog as accepted, with no extra click.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.running());
    EXPECT_TRUE(reindex->isEnabled());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(help->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // The bar is reset to 0 as well as hidden.
    EXPECT_EQ(bar->value(), 0);
    for (SystemTable table : kOrder) {
        SCOPED_TRACE(data::systemTableLayoutOf(table).fileName);
        EXPECT_EQ(recordsInFile(table), 3u);
        EXPECT_EQ(valuesInTagOrder(table), kKeptInTagOrder);
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
}

TEST_F(TSystemReindexTest, SkipsWhatItCannotRebuildWithoutAWord)
{
    // CSZ has lost its index, LETTER is held open by another window, REPORT
    // is gone altogether.
    ASSERT_TRUE(QFile::remove(indexOf(SystemTable::CityStateZip)));
    ASSERT_TRUE(QFile::remove(fileOf(SystemTable::Report)));
    platform::DataTable letters;
    // The DataTable stays open across the rebuild and is closed only after the dialog has
    // finished.
    ASSERT_TRUE(data::OpenLetterTable(letters));

    TSystemReindex dialog;
    dialog.show();
    // No watcher is needed here; the click returns only after the whole run.
    QTest::mouseClick(control<QPushButton>(dialog, "ReindexButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    letters.close();

    // The table without its index keeps its delete-marked record, and no index is made for it.
    EXPECT_EQ(recordsInFile(SystemTable::CityStateZip), 4u);
    EXPECT_FALSE(QFile::exists(indexOf(SystemTable::CityStateZip)));
    EXPECT_EQ(recordsInFile(SystemTable::Letter), 4u);
    EXPECT_FALSE(QFile::exists(fileOf(SystemTable::Report)));
    for (SystemTable table : {SystemTable::Label, SystemTable::LabelTemplate, SystemTable::Envelope})
        EXPECT_EQ(recordsInFile(table), 3u) << data::systemTableLayoutOf(table).fileName;
    EXPECT_TRUE(ui_.messageTexts().isEmpty());

    // The opener brings the index of CSZ back; the rows it kept are all there.
    platform::DataTable states;
    // The record count of 4 shows that "gone" is still in the file, yet it is not read through the
    // rebuilt tag.
    ASSERT_TRUE(data::OpenCityStateZipTable(states));
    states.close();
    EXPECT_EQ(valuesInTagOrder(SystemTable::CityStateZip), kKeptInTagOrder);
}

TEST_F(TSystemReindexTest, RefusesToCloseWhileRunningAndOffersHelpAndCancel)
{
    {
        // Inner block, so this dialog is destroyed before the second one is made.
        TSystemReindex dialog;
        dialog.show();
        bool triedWhileRunning = false;
        whileRunning(
            [&] {
                if (!dialog.running() || triedWhileRunning)
                    return;
                triedWhileRunning = true;
                // Escape, close() and reject() are all tried once while the dialog is running;
                // each must leave it open and running.
                QTest::keyClick(&dialog, Qt::Key_Escape);
                dialog.close();
                dialog.reject();
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_TRUE(dialog.running());
            },
            [&] { QTest::mouseClick(control<QPushButton>(dialog, "ReindexButton"), Qt::LeftButton); });
        // Shows that the watcher really ran during the work, so the checks above were made.
        EXPECT_TRUE(triedWhileRunning);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        for (SystemTable table : kOrder)
            EXPECT_EQ(recordsInFile(table), 3u);
    }

    // Help opens topic 1039; Cancel closes and changes nothing.
    for (SystemTable table : kOrder)
        createTable(table);
    TSystemReindex dialog;
    dialog.show();
    QTest::mouseClick(control<QPushButton>(dialog, "HelpButton"), Qt::LeftButton);
    ASSERT_NE(platform::HelpWindow::instance(), nullptr);
    EXPECT_TRUE(platform::HelpWindow::instance()->browser()->source().toLocalFile().endsWith(QStringLiteral("/1039.html")));
    QTest::mouseClick(control<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel before any rebuild: the result is Rejected and every file still holds its 4 records.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    for (SystemTable table : kOrder)
        EXPECT_EQ(recordsInFile(table), 4u);
}

TEST_F(TSystemReindexTest, ShowSystemReindexRunsTheDialogModally)
{
    // Queued before the call, because ShowSystemReindex does not return until the dialog closes;
    // the single shot runs inside its modal loop and clicks Reindex on the visible dialog.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<TSystemReindex*>(window); dialog && dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("ReindexButton"))->click();
        }
    });
    app::ShowSystemReindex();
    for (SystemTable table : kOrder)
        EXPECT_EQ(recordsInFile(table), 3u);
}

}  // namespace
