// The clean-up tools over a million address records with the address
// file's 26 tags, each run as its window runs it (the run without the
// window, then for the checks the grid's first screen over the found
// records).
//
// Targets on the 2-core machine class of CI:
//   duplicate check by name, to the filled grid            <= 5 s
//   state and ZIP check, to the filled grid                <= 5 s
//   case conversion of three fields of every record        <= 60 s
//   search and replace changing about 10 % of the records  <= 20 s
//   deleting the records of a filter (about 100,000)       <= 10 s
// on the generated records of the speed comparison (AddressData.h) and the
// delivered state/province table.
// and for each, the longest time between two progress reports (when the
// window lets events through: repaints, Cancel), and from the last one to
// the end of the run ("max gap ms")                        <= 80 ms
// (the window adds at most 20 ms of its own before it answers).
//
// Measured on the shared 2-core machine under a load of about 9 (wall / cpu):
//   duplicate check by name (452,873 found)       4.5 s / 2.5 s, longest pause 18 ms
//   state and ZIP check (25,855 found)            0.4 s / 0.25 s, 8 ms
//   case conversion (868,973 records written)     5.0 s / 3.2 s, 8 ms
//   search and replace (82,700 records written)   0.8 s / 0.5 s, 9 ms
//   delete of a filter (118,226 records deleted)  2.2 s / 1.3 s, 12 ms
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "AddressData.h"
#include "cleanup/BulkDelete.h"
#include "cleanup/CaseConversion.h"
#include "cleanup/DuplicateCheck.h"
#include "cleanup/SearchReplace.h"
#include "cleanup/StateZipCheck.h"
#include "data/AddressFile.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/db/DataTableModel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRecords = 1'000'000;
constexpr int kScreenRows = 40;

// The shared table with the address file's 26 tags, made once.
const std::string& indexedTable()
{
    static std::string path;
    if (path.empty()) {
        const fs::path source = bench::sharedAddressTable(kRecords);
        const fs::path folder = source.parent_path() / "cleanup-master";
        fs::create_directories(folder);
        for (const char* ext : {".DBF", ".FPT"})
            fs::copy_file(source.parent_path() / (std::string("ADDR") + ext), folder / (std::string("ADDR") + ext),
                          fs::copy_options::overwrite_existing);
        path = (folder / "ADDR.DBF").string();
        auto table = xbase::Table::open(path);
        for (const auto& [name, expression] : data::kAddressTags)
            table->createTag(name, expression);
    }
    return path;
}

// A fresh copy of the indexed table for a run that changes it.
std::string freshCopy()
{
    const fs::path master = indexedTable();
    const fs::path folder = master.parent_path().parent_path() / "cleanup-run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* ext : {".DBF", ".FPT", ".CDX"})
        fs::copy_file(master.parent_path() / (std::string("ADDR") + ext), folder / (std::string("ADDR") + ext));
    return (folder / "ADDR.DBF").string();
}

// The state/province table delivered with the program (sysdata/CSZ.DBF,
// made by the build from data/state-zip-ranges.csv).
std::string stateTable()
{
    return QP_SYSDATA_DIR "/CSZ.DBF";
}

// The progress of a run: the longest time between two reports, and from the
// last one to the end.
class GapMeter {
public:
    bool operator()(int percent, int)
    {
        note(percent);
        return false;
    }
    // percent: how far the run had come when the gap ended (101: at its end).
    void note(int percent = 101)
    {
        const Clock::time_point now = Clock::now();
        if (last_ != Clock::time_point() && now - last_ > longest_) {
            longest_ = now - last_;
            longestAt_ = percent;
        }
        last_ = now;
    }
    double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
    int longestAt() const { return longestAt_; }

private:
    Clock::time_point last_;
    Clock::duration longest_{};
    int longestAt_ = 0;
};

// The grid's first screen of the table's view.
size_t readScreen(platform::DataTable& table)
{
    platform::DataSource source;
    source.setDataSet(&table);
    platform::DataTableModel model(&source);
    size_t characters = 0;
    for (int row = 0; row < std::min(kScreenRows, model.rowCount()); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            characters += static_cast<size_t>(model.index(row, column).data().toString().size());
    return characters;
}

template <class Check>
void runCheck(benchmark::State& state, const QString& indexName, const std::string& key, Check&& check)
{
    int found = 0;
    double gap = 0;
    int gapAt = 0;
    // The file is open when the user starts the check.
    platform::DataTable table;
    table.open(QString::fromStdString(indexedTable()));
    table.setQuery(QStringLiteral("!ISDEL"));
    for (auto _ : state) {
        const QString indexPath = QString::fromStdString(fs::path(indexedTable()).parent_path().string()) + "/" + indexName;
        auto index = std::make_unique<cleanup::FoundRecordsIndex>(*table.engine(), indexPath, key);
        GapMeter meter;
        const cleanup::RunResult result = check(*table.engine(), *index, std::ref(meter));
        meter.note();
        table.engine()->setOrder(index->ordinal());
        table.resync();
        benchmark::DoNotOptimize(readScreen(table));
        found = result.count;
        gap = meter.longestMs();
        gapAt = meter.longestAt();
        state.PauseTiming();
        index.reset();  // the window closes
        table.resync();
        state.ResumeTiming();
    }
    state.counters["found"] = found;
    state.counters["max gap ms"] = gap;
    state.counters["gap at %"] = gapAt;
    state.counters["peak MB"] = bench::peakMemoryMb();
}

void BM_DuplicateCheckByName(benchmark::State& state)
{
    runCheck(state, QStringLiteral("_chkdup.idx"), cleanup::duplicateIndexKey(cleanup::DuplicateKind::LastAndFirst),
             [](xbase::Table& table, cleanup::FoundRecordsIndex& index, const cleanup::RunProgress& progress) {
                 return cleanup::checkDuplicates(table, cleanup::DuplicateKind::LastAndFirst, 30, index, progress);
             });
}
BENCHMARK(BM_DuplicateCheckByName)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StateZipCheck(benchmark::State& state)
{
    auto csz = xbase::Table::open(stateTable(), xbase::OpenMode::ReadOnly);
    const cleanup::StateZipRanges ranges = cleanup::StateZipRanges::read(*csz);
    runCheck(state, QStringLiteral("_chksz.idx"), cleanup::kStateZipIndexKey,
             [&](xbase::Table& table, cleanup::FoundRecordsIndex& index, const cleanup::RunProgress& progress) {
                 return cleanup::checkStateZip(table, ranges, false, index, progress);
             });
}
BENCHMARK(BM_StateZipCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

// A run that changes the table, on a fresh copy of it.
template <class Run>
void runChange(benchmark::State& state, Run&& run)
{
    int changed = 0;
    double gap = 0;
    int gapAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = xbase::Table::open(freshCopy());
        table->setOrder("LNAME");
        state.ResumeTiming();
        GapMeter meter;
        const cleanup::RunResult result = run(*table, std::ref(meter));
        meter.note();
        if (result.failure)
            state.SkipWithError(result.failure->toStdString().c_str());
        changed = result.count;
        gap = meter.longestMs();
        gapAt = meter.longestAt();
    }
    state.counters["changed"] = changed;
    state.counters["max gap ms"] = gap;
    state.counters["gap at %"] = gapAt;
    state.counters["peak MB"] = bench::peakMemoryMb();
}

void BM_ConvertThreeFieldsOfEveryRecord(benchmark::State& state)
{
    runChange(state, [](xbase::Table& table, const cleanup::RunProgress& progress) {
        return cleanup::convertCase(table, std::string("!ISDEL"), {"LNAME", "FNAME", "CITY"},
                                    cleanup::CaseConversion::Upper, progress);
    });
}
BENCHMARK(BM_ConvertThreeFieldsOfEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two of the 22 comments of the generated records start with "Pr"
// ("Prospect", "Prefers email"): about 9 % of the records.
void BM_SearchAndReplaceTenPercent(benchmark::State& state)
{
    runChange(state, [](xbase::Table& table, const cleanup::RunProgress& progress) {
        const cleanup::ReplaceRequest request{"USER1", "Pr", false, true, true, "Follow up", ""};
        return cleanup::replaceValues(table, request, progress);
    });
}
BENCHMARK(BM_SearchAndReplaceTenPercent)->Unit(benchmark::kMillisecond)->Iterations(1);

// Three of the 22 comments start with "V" ("VIP", "Volunteer", "Vendor"):
// about 110,000 records not deleted yet.
void BM_DeleteTheRecordsOfAFilter(benchmark::State& state)
{
    runChange(state, [](xbase::Table& table, const cleanup::RunProgress& progress) {
        const std::string query = cleanup::deleteQuery(cleanup::DeleteChoice::MatchingFilter, "UPPER(USER1)=\"V\"");
        return cleanup::deleteRecords(table, query, progress);
    });
}
BENCHMARK(BM_DeleteTheRecordsOfAFilter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
