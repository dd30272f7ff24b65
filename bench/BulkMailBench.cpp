// The presort and the ZIP code count over a million address records, each
// run as its window runs it: the records of the file's view ("!ISDEL") read
// in record order with a progress call after every record, then the groups
// and the presort list file, or the report lines.
//
// Targets on the 2-core machine class of CI:
//   presort of 1,000,000 records, to the written PRESORT.PSL   <= 2 s
//   ZIP code count of 1,000,000 records, to the report lines  <= 1 s
// on the generated records of the speed comparison (AddressData.h: 171,225
// distinct ZIPs, 9.9 % of the records ISDEL).
//
// Measured on the shared 2-core machine under a load of about 12 (wall / cpu,
// 840,142 records in the view, 14,250 distinct ZIP5s, peak 20 MB):
//   presort, to PRESORT.PSL (14,200 groups)     0.70 s / 0.18 s
//   ZIP count, to the 14,252 report lines       0.71 s / 0.18 s
#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>

#include "AddressData.h"
#include "bulkmail/core/Presort.h"
#include "bulkmail/core/PresortFile.h"
#include "bulkmail/core/ZipCount.h"
#include "data/FilterQuery.h"
#include "platform/ui/CancelFlag.h"


namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRecords = 1'000'000;

// The file as the main window holds it: open, under the query of no filter.
std::unique_ptr<xbase::Table> openAddressFile()
{
    auto table = xbase::Table::open(bench::sharedAddressTable(kRecords));
    table->setQuery(data::kNoFilterQuery);
    return table;
}

// The windows' progress call: pending events let through every 40 ms.
struct Pacer {
    bool operator()(uint32_t, int) { return cancel.keepResponsiveEvery(40); }
    platform::CancelFlag cancel;
};

void BM_Presort(benchmark::State& state)
{
    auto table = openAddressFile();
    const QString list = QString::fromStdString((fs::path(table->path()).parent_path() / "PRESORT.PSL").string());
    size_t groups = 0;
    uint32_t counted = 0;
    for (auto _ : state) {
        Pacer pacer;
        const bulkmail::PresortRun run = bulkmail::presortRecords(*table, std::ref(pacer));
        if (run.failure || bulkmail::writePresortFile(list, run.groups)) {
            state.SkipWithError("the presort failed");
            return;
        }
        groups = run.groups.size();
        counted = run.counted;
    }
    state.counters["records counted"] = counted;
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["peak MB"] = bench::peakMemoryMb();
}
BENCHMARK(BM_Presort)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipCount(benchmark::State& state)
{
    auto table = openAddressFile();
    qsizetype lines = 0;
    for (auto _ : state) {
        Pacer pacer;
        const bulkmail::ZipCountRun run = bulkmail::countZipCodes(*table, std::ref(pacer));
        if (run.failure) {
            state.SkipWithError("the count failed");
            return;
        }
        lines = bulkmail::zipReportLines(run.counts).size();
    }
    state.counters["report lines"] = static_cast<double>(lines);
    state.counters["peak MB"] = bench::peakMemoryMb();
}
BENCHMARK(BM_ZipCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
