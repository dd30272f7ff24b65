// The address tags at a million records, through the table, on the
// records of the speed comparison (AddressGenerator), in one process: a
// quick look at each path. The comparison itself, a process per workload
// with its check values, time, peak memory and targets, is address_bench.
//
// Targets on the 2-core machine class of CI:
//   build the 26 tags                          <= 5 s
//   append with the 26 tags maintained         >= 20,000 records/s
//   100,000 soft seeks (LNAME), reading LNAME  <= 0.3 s
//   full walk in LNAME order reading two fields <= 1.5 s
//   query count of a filter, in LNAME order    <= 1.5 s
//   open and show the first record in LNAME    <= 5 ms
//   pack with 10 % deleted, tags rebuilt       <= 8 s
//   peak memory of any of these                <= 128 MB
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "AddressData.h"
#include "AddressGenerator.h"
#include "data/AddressFile.h"

namespace {

constexpr uint32_t kRecords = 1'000'000;

// A copy of the shared table with the address file's 26 tags, made once.
const std::string& indexedTable()
{
    static std::string path;
    if (path.empty()) {
        const std::string& source = bench::sharedAddressTable(kRecords);
        const std::string folder = std::filesystem::path(source).parent_path().string() + "/indexed";
        std::filesystem::create_directories(folder);
        for (const char* ext : {".DBF", ".FPT"})
            std::filesystem::copy_file(folder + "/../ADDR" + ext, folder + "/ADDR" + ext,
                                       std::filesystem::copy_options::overwrite_existing);
        path = folder + "/ADDR.DBF";
        auto table = xbase::Table::open(path);
        for (const auto& [name, expression] : data::kAddressTags)
            table->createTag(name, expression);
    }
    return path;
}

void BM_BuildTheTags(benchmark::State& state)
{
    const std::string& path = indexedTable();
    auto table = xbase::Table::open(path);
    for (auto _ : state) {
        table->closeIndexes();
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".CDX"));
        for (const auto& [name, expression] : data::kAddressTags)
            table->createTag(name, expression);
    }
    state.counters["peak MB"] = bench::peakMemoryMb();
}
BENCHMARK(BM_BuildTheTags)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AppendWithTheTags(benchmark::State& state)
{
    constexpr uint32_t kAppends = 50'000;
    auto table = xbase::Table::open(indexedTable());
    for (auto _ : state)
        bench::appendAddresses(*table, kAppends, 2, false);
    state.counters["records/s"] = benchmark::Counter(double(kAppends), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak MB"] = bench::peakMemoryMb();
}
BENCHMARK(BM_AppendWithTheTags)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SoftSeeks(benchmark::State& state)
{
    auto table = xbase::Table::open(indexedTable(), xbase::OpenMode::ReadOnly);
    table->setOrder("LNAME");
    table->setSoftSeek(true);
    bench::SeekKeyGenerator generator;
    std::vector<std::string> keys;
    for (int i = 0; i < 100'000; ++i)
        keys.push_back(generator.next());
    const int lname = table->fieldIndex("LNAME");
    for (auto _ : state)
        for (const auto& key : keys)
            if (table->seek(key) || !table->eof())
                benchmark::DoNotOptimize(table->fieldBytes(lname));
}
BENCHMARK(BM_SoftSeeks)->Unit(benchmark::kMillisecond);

// Each walk opens the table afresh: nothing it learnt of the records before
// (their delete marks) is kept. It reads two fields of every record, as a
// print run does.
void BM_WalkInLnameOrder(benchmark::State& state)
{
    for (auto _ : state) {
        auto table = xbase::Table::open(indexedTable(), xbase::OpenMode::ReadOnly);
        table->setOrder("LNAME");
        const int lname = table->fieldIndex("LNAME");
        const int zip = table->fieldIndex("ZIP");
        size_t bytes = 0;
        for (bool more = table->first(); more; more = table->next())
            bytes += table->getString(lname).size() + table->getString(zip).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WalkInLnameOrder)->Unit(benchmark::kMillisecond);

void BM_QueryCountInLnameOrder(benchmark::State& state)
{
    auto table = xbase::Table::open(indexedTable(), xbase::OpenMode::ReadOnly);
    table->setOrder("LNAME");
    table->setQuery("UPPER(LNAME)=\"SMI\" .and. !ISDEL");
    for (auto _ : state)
        benchmark::DoNotOptimize(table->queryCount());
}
BENCHMARK(BM_QueryCountInLnameOrder)->Unit(benchmark::kMillisecond);

void BM_OpenFirstInLnameOrder(benchmark::State& state)
{
    for (auto _ : state) {
        auto table = xbase::Table::open(indexedTable(), xbase::OpenMode::ReadOnly);
        table->setOrder("LNAME");
        table->first();
        benchmark::DoNotOptimize(table->recno());
    }
}
BENCHMARK(BM_OpenFirstInLnameOrder)->Unit(benchmark::kMicrosecond);

void BM_PackTenPercent(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto table = xbase::Table::open(indexedTable());
        std::mt19937 random(5);
        for (uint32_t i = 0; i < table->recordCount() / 10; ++i) {
            table->go(1 + static_cast<uint32_t>(random() % table->recordCount()));
            if (!table->eof())
                table->deleteRecord();
        }
        state.ResumeTiming();
        table->pack();
    }
    state.counters["peak MB"] = bench::peakMemoryMb();
}
BENCHMARK(BM_PackTenPercent)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
