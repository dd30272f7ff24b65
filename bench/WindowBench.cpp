// The address book window on a large address file: start-up, moving through
// the records, the filter form's Test, Tag All, sort orders, search, the
// browse grid, saving, adding and memo search, each as a user reaches it,
// with the window painting what it shows (offscreen). Each line gives the
// time, the target, and the longest time the window did not answer (no
// event was served) while it ran.
//
//     window_bench [RECORDS]        (default 1,000,000; made in a temp folder)
//
// Targets, at 1,000,000 records on this machine class, and what was
// measured (wall time, on the shared 2-core machine under a load of about 9,
// so a few milliseconds either way are noise; two runs):
//   start to the first record painted       <= 500 ms      571 / 592 ms
//   next / prior                            <= 1 ms each   1.8 / 1.9 ms
//   first / last                            <= 5 ms each   2.1 / 2.0 ms
//   filter form Test matching about 10 %    <= 300 ms      286 / 261 ms (7.0 % match)
//   Tag All of about 100,000 matches        <= 5 s, the counter painted at least every 100 ms
//                                                          12.7 / 10.0 s (70,200 tagged), pauses <= 48 ms
//   switching the sort order                <= 20 ms       0.7 / 0.3 ms
//   a search                                <= 10 ms       2.4 / 1.8 ms
//   browse grid: first screen               <= 100 ms      147 / 85 ms (deep in the order; was 3,324)
//   browse grid: jump to the last row       <= 200 ms      6 / 19 ms (was 205)
//   saving an edited record (26 tags)       <= 5 ms        7.4 / 6.7 ms (4.3 / 4.5 ms at 200,000)
//   Add with the city/state fill and the duplicate check <= 20 ms
//                                                          15.4 / 14.3 ms
//   memo search through every record        <= 2 s, answering Cancel meanwhile
//                                                          0.83 / 0.68 s (was 4.4), pauses <= 32 ms
//   the window never stops answering for longer than 100 ms
//                                                          start-up 532 ms and the filter Test 286 ms do
// Once more on the same machine while it was nearly idle (load 1.4), one
// run: start 208 ms, next 0.73 ms, prior 0.76 ms, first / last 0.74 ms,
// filter Test 105 ms, Tag All 3.5 s (pauses <= 30 ms), sort order 0.12 ms,
// search 0.66 ms, browse first screen 32 ms, jump to last 5.6 ms, save
// 2.4 ms, Add 5.1 ms, memo search 0.28 s; the longest pauses were start-up
// (193 ms) and the filter Test (105 ms).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "AddressGenerator.h"
#include "app/Qpmain.h"
#include "app/TAddressBrowseForm.h"
#include "app/TTagAllRecords.h"
#include "data/AddressFile.h"
#include "data/AddressLookups.h"
#include "data/MemoSearch.h"
#include "data/RecentFiles.h"
#include "data/RecordEditing.h"
#include "data/SortOrders.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "xbase/Table.h"

namespace {

// Counts the longest stretch in which the event loop served nothing.
class AnswerProbe : public QObject {
public:
    AnswerProbe()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    void reset()
    {
        QCoreApplication::processEvents();
        longest_ = 0;
        since_.start();
    }
    // The longest pause since reset, counting the one still running.
    qint64 longest() const { return std::max(longest_, since_.elapsed()); }

private:
    void tick()
    {
        longest_ = std::max(longest_, since_.elapsed());
        since_.restart();
    }
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

AnswerProbe* probe = nullptr;

void report(const char* what, double milliseconds, double target, const char* unit = "ms")
{
    std::printf("%-46s %10.3f %s   target <= %g %s   longest pause %lld ms\n", what, milliseconds, unit, target, unit,
                static_cast<long long>(probe->longest()));
    std::fflush(stdout);
}

// Runs `work` `times` times and gives the mean time in milliseconds, the
// window's pending events (its painting) served after each run.
double meanMs(int times, const std::function<void()>& work)
{
    probe->reset();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) {
        work();
        QCoreApplication::processEvents();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / times;
}

QString makeAddressFile(const QString& folder, uint32_t count)
{
    QDir().mkpath(folder + QStringLiteral("DATA"));
    const QString path = folder + QStringLiteral("DATA/ADD0001.DBF");
    data::CreateAddressFile(path, data::NewFieldLengths());
    auto table = xbase::Table::open(QFile::encodeName(path).toStdString());
    table->setBulkAppend(true);
    bench::AddressGenerator generator;
    bench::AddressRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        generator.next(record);
        table->append();
        for (int c = 0; c < bench::kAddressFieldCount; ++c)
            if (!record.fields[static_cast<size_t>(c)].empty())
                table->setString(c, record.fields[static_cast<size_t>(c)]);
        table->setDeleted(record.deleteMark);
        table->post();
    }
    table->setBulkAppend(false);
    data::CreateAddressTags(*table);
    return path;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const uint32_t count = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1'000'000;
    QTemporaryDir home;
    qputenv("QUILLPOST_HOME", home.path().toUtf8());
    const QString folder = home.path() + QLatin1Char('/');
    QElapsedTimer making;
    making.start();
    const QString path = makeAddressFile(folder, count);
    std::printf("address file of %u records made in %.1f s\n", count,
                static_cast<double>(making.elapsed()) / 1000.0);
    data::PutMRUList({path});
    platform::IniFile(platform::SettingsFile()).writeBool(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), true);
    AnswerProbe answers;
    probe = &answers;

    // Start-up: the window made, shown, its file opened and the first record painted.
    probe->reset();
    QElapsedTimer timer;
    timer.start();
    app::TAddressMain window;
    QSignalSpy started(&window, &app::TAddressMain::startedUp);
    window.show();
    started.wait(60000);
    window.repaint();
    report("start to the first record painted", static_cast<double>(timer.elapsed()), 500);
    platform::DataTable& table = window.TableQPW();

    report("next", meanMs(1000, [&] { window.RecordNextClick(); }), 1);
    report("prior", meanMs(1000, [&] { window.RecordPrevClick(); }), 1);
    bool atFirst = false;
    report("first / last", meanMs(200, [&] {
               atFirst ? window.RecordLastClick() : window.RecordFirstClick();
               atFirst = !atFirst;
           }), 5);

    // The filter form's Test: the filter applied and the first record shown.
    int matches = 0;
    window.filterState().QueryValues[data::qvZip] = QStringLiteral("1");
    const double test = meanMs(1, [&] {
        matches = window.ApplyFilter();
        table.first();
    });
    std::printf("(the filter matches %d records, %.1f %%)\n", matches, 100.0 * matches / static_cast<double>(count));
    report("filter form Test", test, 300);

    // Tag All of the filter's matches, with the table events off as the
    // menu command has them.
    probe->reset();
    timer.restart();
    window.setTableEventsEnabled(false);
    {
        app::TTagAllRecords tagging(table, window.GlobalTagId(), &window);
        QSignalSpy finished(&tagging, &app::TTagAllRecords::taggingFinished);
        tagging.show();
        finished.wait(600000);
        std::printf("(%d records tagged)\n", tagging.taggedCount());
    }
    window.setTableEventsEnabled(true);
    report("Tag All", static_cast<double>(timer.elapsed()) / 1000.0, 5, "s");
    data::ClearQueryVars(window.filterState());
    window.ApplyFilter();

    const char* orders[] = {"City", "Zip", "Last Name", "Organization"};
    int next = 0;
    report("switching the sort order", meanMs(20, [&] { window.SetOrderTo(QLatin1String(orders[next++ % 4])); }), 20);
    window.SetOrderTo(QStringLiteral("Last Name"));
    const char* keys[] = {"SMI", "JOHNS", "MAC", "O", "WIL"};
    int key = 0;
    report("search", meanMs(100, [&] { data::searchStartingWith(table, QLatin1String(keys[key++ % 5])); }), 10);

    // The browse grid: its first screen, then a jump to the last row.
    probe->reset();
    timer.restart();
    {
        app::TAddressBrowseForm browse(&window.DataSourceQPW(), [] {}, &window);
        browse.show();
        QCoreApplication::processEvents();
        report("browse grid: first screen", static_cast<double>(timer.nsecsElapsed()) / 1e6, 100);
        report("browse grid: jump to the last row", meanMs(1, [&] { table.last(); }), 200);
        browse.close();
    }

    report("saving an edited record", meanMs(100, [&] {
               table.edit();
               table.fieldByName(QStringLiteral("CITY"))->setAsString(QStringLiteral("Springfield"));
               table.post();
           }), 5);

    report("Add with the city/state fill and the duplicate check", meanMs(20, [&] {
               const auto fill = data::FillCityState(table, QStringLiteral("021"));
               data::findDuplicateName(table, QStringLiteral("Mary"), QStringLiteral("Smith"));
               table.insert();
               data::NewRecordPlan plan;
               plan.values.insert(QStringLiteral("ZIP"), QStringLiteral("021"));
               if (fill)
                   plan.values.insert(QStringLiteral("CITY"), fill->city);
               data::applyNewRecordPlan(table, plan);
               QCoreApplication::processEvents();
               table.cancel();
           }), 20);

    // Memo search for a text no memo holds: every record is read.
    table.first();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    report("memo search through every record", meanMs(1, [&] {
               data::findTextInMemo(table, QStringLiteral("no memo holds this"), true, [&] {
                   if (sinceEvents.elapsed() >= 20) {
                       QCoreApplication::processEvents();
                       sinceEvents.restart();
                   }
                   return false;
               });
           }) / 1000.0, 2, "s");
    return 0;
}
