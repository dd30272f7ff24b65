// The table workloads of the xBase speed comparison, on the generated
// address data (AddressGenerator): each workload is a subcommand run as a
// process of its own, so that its time and peak memory are its own, as the
// figures of the other engine were measured.
//
//   address_bench [all] [N]      every workload at N records (default
//                                1,000,000) in a temporary folder, removed
//                                after; a table of time, peak memory, the
//                                comparison figures and the targets
//   address_bench bulk DBF N     create, bulk append N records, build the 26 tags
//   address_bench incr DBF N     create, the 26 tags on the empty table, append N
//   address_bench first DBF      open, LNAME order, first record, its 23 fields
//   address_bench count DBF      deleted hidden: the four query counts in record
//                                order, then filter 1 walked in LNAME order
//   address_bench seek DBF N     N soft seeks in LNAME order, deleted hidden,
//                                reading LNAME of the record found
//   address_bench skip DBF       walk in LNAME order reading LNAME and ZIP,
//                                deleted shown, then hidden
//   address_bench check DBF      every tag against the records (qpdbf check)
//   address_bench pack DBF       recall all, delete every tenth record, pack
//   address_bench tsv N | csv N | prefixes N    the generated data on stdout
//
// Each workload prints "phase NAME SECONDS [key=value ...]" lines (time in
// the process, without start-up) and "peak_mb X". `all` times each process
// whole, from start to exit, and its peak memory from the system's account.
//
// The comparison engine is Harbour with DBFCDX, measured on this machine
// class (2 cores) from the same records, whole processes, medians. Targets
// are Harbour's time divided by ours, at 1,000,000 records; the check values
// are in kExpected. Measured on the 2-core machine while shared with other
// builds (load 8 to 9): wall seconds, then processor seconds, which a quiet
// machine's wall time comes near (pack also waits for its fsyncs); the
// ratio is on processor seconds:
//
//   workload                       Harbour  target                 measured wall / cpu   ratio (cpu)
//   bulk append + 26 tags          19.9 s   >= 4, <= 5 s           see below              4.1
//   append, 26 tags kept, 200,000  66.9 s   >= 10; 2nd 100,000     see below              49
//                                           <= +20 %               2nd half +8 to +22 % cpu
//   the four counts (process, with 4.4 s    >= 5                   1.2 / 0.58 s           7.5
//     the filter walk)
//   filter 1 walked in LNAME order 1.6 s    >= 3                   0.26 / 0.13 s          12
//   100,000 soft seeks             0.45 s   >= 4                   idle: 0.10-0.11 s      4.1  (see below)
//   walk in LNAME order, 2 fields, 4.1 s    >= 3                   7.0 / 3.3 s            1.2  (not met)
//     deleted shown then hidden
//   pack 10 %, fsyncs kept         20.9 s   >= 3                   14.6 / 5.2 s           4.0
//   open, first record in LNAME    2 ms     >= 1; <= 1 ms inside   0.6-0.7 ms inside
//   peak memory                             reads <= 32 MB         5-31 MB
//                                           builds, pack <= 128 MB 84-118 MB
//                                           check <= 128 MB        100 MB
//   CDX after bulk                 153.8 MB <= +5 %                153.5 MB (-0.2 %)
//   CDX after 200,000 appends      40.6 MB  <= +10 %               33.9 MB (-16 %)
// On the nearly idle machine, earlier: bulk append + 26 tags 5.46 s wall,
// 5.35 s processor (ratio 3.6); append with the 26 tags, 200,000, 2.3 s.
//
// The two build workloads later, each run in turn with the engine before
// (b) and after (a) the build and append changes, the same benchmark, load
// 3 to 5 on the 2 cores (wall / processor seconds, peak):
//   bulk append + 26 tags     b: 5.66-5.86 / 5.03-5.14 s, 117 MB
//                             a: 5.14-5.18 / 4.77-4.92 s, 119 MB (one run at
//                                load 6: 6.50 / 4.94 s); expected near 4.9 s
//                                wall on an idle machine, against 4.97 s
//   append with the 26 tags   b: 2.56-2.69 / 2.38-2.51 s, 112 MB, CDX 37.7 MB
//                             a: 1.32-1.57 / 1.29-1.36 s, 86 MB, CDX 33.9 MB
//   its halves (processor)    b: +21 to +29 %  a: +8 to +22 %
// The halves are now split with the first half's index work done within it
// (the table is flushed at the half); before, the deferred inserts of the
// first half's last batch went into the second half's time, which alone
// made the figure +56 to +105 %. The second half still costs more: a batch
// whose entries reach most of a tag's leaves is merged with the tag into a
// new tree, which streams the whole tag, and the tags are larger then.
//
// All workloads again on the idle machine (load 0.5), `address_bench all`,
// whole processes, wall / processor seconds, ratio on wall:
//   bulk append + 26 tags       5.06 / 5.05 s, ratio 3.94 (alone, three runs
//                               in turn: 4.52-4.89 s wall, 4.02-4.20 s user)
//   append with 26 tags, 200k   1.32 / 1.32 s, ratio 51; halves +18 % (five
//                               more runs: +9 to +24 % processor, median +21 %)
//   four counts + filter walk   0.53 s, ratio 8.4; the filter walk 0.10 s, 16
//   100,000 soft seeks          0.14 s, ratio 3.2 (not met); 31 MB. Later,
//                               with leaves searched in their page form,
//                               five runs each in turn on the idle machine:
//                               before 0.13-0.15 s (median 0.14), 31 MB;
//                               after 0.10-0.11 s (median 0.11), 23 MB:
//                               ratio 4.1 (4.5 at 0.10 s)
//   walk, two fields, twice     2.42 s, ratio 1.7 (not met); 28 MB
//   pack 10 %                   4.89 / 4.59 s, ratio 4.3; 118 MB
//   open, first record          0.65 ms inside the process; the whole
//                               process 2.4 ms against 1.0 ms for /bin/true
//   check every tag             5.29 s; 100 MB
// A read-ahead for index walks (the next records of the order read in file
// order into a bounded window) was measured and not kept: within 32 MB it
// gained 2 to 10 % on the walk. A record read from a random place costs
// 1.06 µs, 0.85 µs for only 64 bytes of it; sorted windows of 8,192 records
// bring it to 0.93-1.15 µs, 32,768 (19 MB) to 0.83 µs, 65,536 (38 MB) to
// 0.70 µs. 1.91 million reads at 0.83 µs alone exceed the walk's 1.37 s
// target. The seeks spent 35 % of their instructions decoding 33,500
// leaves; a seek now searches the leaf it reaches on the page's stored
// bytes and rebuilds only the key found (IndexLeafReader), and a leaf is
// decoded only when the cursor moves on from it.
//
// The filter walk reads only the records whose LNAME key passes the
// filter's key term (KeyCondition). The two walks and the seeks read a
// record from a random place in a 588 MB file for each visit: about 1.0 µs
// of processor time per read from the system's cache on this machine (most
// of it the copy of lines not in the processor's cache and the page cache's
// look-up); 1.3 µs for a 4 KB read; the same 1.0 µs in io_uring batches of
// 128 reads, and more (1.75 µs) for a mapped file whose pages are unmapped
// again to keep within the memory limit. Reads in file order within windows
// of 65,536 upcoming records would cost 0.6 µs, but the window would hold
// 35 MB. Harbour reads a record per visit as well: these two ratios stay
// near 4.1 / (1.9 x 1.0 µs + the walk) until reads are no longer one a visit.
//
// Then with a second thread. A walk forward in an index order hands its
// upcoming records to a worker that reads them (RecordReadAhead); the walk
// takes each as it comes and reads itself those the worker has not reached,
// so the two share the reads. An index build splits the pass that gathers
// the keys of most tags between two threads. Whole processes, medians of
// runs taken in turn with the engine before (b) and after (a), on the
// 2-core machine with the host's load at 1 to 2, wall / processor seconds:
//   walk, two fields, twice     b: 2.73 / 2.72 s   a: 1.53 / 3.04 s, 25 MB
//                               (1.41-1.55 s wall in other runs): ratio 2.7
//                               (2.9 at 1.41 s); not met. The two threads'
//                               reads cost 1.2 µs of processor time each.
//   bulk append + 26 tags       b: 4.76 / 4.76 s   a: 4.58 / 5.17 s, 117 MB:
//                               ratio 4.3 (another series: 4.62 s median)
//   pack 10 %                   pack phase b: 4.34-5.27 s   a: 4.11-4.28 s;
//                               125 MB (was 121-124 MB)
//   all workloads (`all`, load 1.9 after the test suite): walk 1.30 s, ratio
//                               3.15; seeks 0.108 s, ratio 4.2; bulk 5.67 s,
//                               ratio 3.5. `all` appends into a new file:
//                               the append phase takes 2.1 s into a new
//                               file on this machine, 1.26 s when the file
//                               was written before (bulk then 4.49 s,
//                               ratio 4.4); the engine's work is the same
//   100,000 soft seeks          0.13 s whole process (0.10-0.135 s inside),
//                               ratio 3.4; 23 MB. 13,400 reads in all: most
//                               records found are in the record cache; the
//                               time goes to the descent through the
//                               interior pages (seven 60-byte keys each).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AddressGenerator.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

extern char** environ;

namespace {

using bench::AddressGenerator;
using bench::AddressRecord;
using xbase::Table;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDefaultRecords = 1'000'000;
constexpr uint32_t kIncrementalRecords = 200'000;
constexpr uint32_t kSeeks = 100'000;

// The address file's 26 tags in creation order: data::kAddressTags, copied
// so that this program links the engine alone and its processes start as
// fast as the engine can.
constexpr std::pair<const char*, const char*> kTags[] = {
    {"NAME", "UPPER(LNAME-FNAME)"}, {"LNAME", "UPPER(LNAME)+UPPER(FNAME)"}, {"FNAME", "UPPER(FNAME)"},
    {"TITLE", "UPPER(TITLE)"},      {"ORG", "UPPER(ORG)"},                  {"STREET", "UPPER(STREET)"},
    {"STREET2", "UPPER(STREET2)"},  {"CITY", "UPPER(CITY+STATE)"},          {"STATE", "UPPER(STATE)"},
    {"ZIP", "UPPER(ZIP)"},          {"COUNTRY", "UPPER(COUNTRY)"},          {"PHONE", "UPPER(PHONE)"},
    {"PHONE2", "UPPER(PHONE2)"},    {"EMAIL", "UPPER(EMAIL)"},              {"FAX", "UPPER(FAX)"},
    {"USER1", "UPPER(USER1)"},      {"USER2", "UPPER(USER2)"},              {"DATE", "UPPER(DATE)"},
    {"TAG", "UPPER(TAG)"},          {"CODES", "UPPER(CODES)"},              {"PREFIX", "UPPER(PREFIX)"},
    {"MIDDLE", "UPPER(MIDDLE)"},    {"DELETED", "DELETED()"},               {"STATEZIP", "UPPER(STATE-ZIP)"},
    {"ISDEL", "ISDEL"},             {"NOTISDEL", "!ISDEL"},
};

constexpr const char* kFilters[] = {
    "UPPER(LNAME)=\"SMI\" .and. !ISDEL",
    "\"C\"$UPPER(CODES) .and. !ISDEL",
    "UPPER(CITY+STATE)=\"SPRINGFIELD\" .and. !ISDEL",
    "(UPPER(STATE)=\"CA\") .or. (UPPER(STATE)=\"NY\") .and. !ISDEL",
};

double peakMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// This process's processor time (user and system) so far.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A phase's start: the clock and the processor time.
struct Mark {
    Clock::time_point wall = Clock::now();
    double cpu = cpuSeconds();
};

void phase(const std::string& name, const Mark& start, const std::string& values = {})
{
    std::printf("phase %s %.3f%s%s cpu=%.3f\n", name.c_str(), since(start.wall), values.empty() ? "" : " ",
                values.c_str(), cpuSeconds() - start.cpu);
    std::fflush(stdout);
}

std::vector<xbase::FieldSpec> addressFields()
{
    std::vector<xbase::FieldSpec> fields;
    constexpr int kWidths[] = {30, 30, 1, 12, 30, 30, 40, 40, 30, 20, 10, 30, 15, 30, 30, 40, 40, 30, 40, 40, 1, 8, 10};
    for (int c = 0; c < bench::kAddressFieldCount; ++c) {
        const char type = c == bench::kIsdel ? 'L' : c == bench::kMemo ? 'M' : 'C';
        fields.push_back({bench::kAddressColumnNames[static_cast<size_t>(c)], type, kWidths[c], 0});
    }
    return fields;
}

void removeTable(const std::string& dbf)
{
    const std::filesystem::path path(dbf);
    for (const char* extension : {".DBF", ".FPT", ".CDX", ".dbf", ".fpt", ".cdx"})
        std::filesystem::remove(std::filesystem::path(path).replace_extension(extension));
}

void putRecord(Table& table, const AddressRecord& record)
{
    table.append();
    for (int c = 0; c < bench::kAddressFieldCount; ++c)
        if (!record.fields[static_cast<size_t>(c)].empty())
            table.setString(c, record.fields[static_cast<size_t>(c)]);
    table.setDeleted(record.deleteMark);
    table.post();
}

void createTags(Table& table)
{
    std::vector<xbase::IndexTagInfo> tags;
    for (const auto& [name, expression] : kTags) {
        xbase::IndexTagInfo info;
        info.name = name;
        info.keyExpression = expression;
        tags.push_back(info);
    }
    table.createTags(tags);
}

// --- the workloads ----------------------------------------------------------

int build(const std::string& dbf, uint32_t count, bool bulk)
{
    removeTable(dbf);
    const Mark start;
    Mark t;
    Table::create(dbf, addressFields());
    auto table = Table::open(dbf);
    phase("create", t);
    if (!bulk) {
        t = Mark();
        createTags(*table);
        phase("tags_empty", t, "tags=" + std::to_string(table->tagCount()));
    }
    t = Mark();
    table->setBulkAppend(true);
    AddressGenerator generator;
    AddressRecord record;
    for (uint32_t i = 1; i <= count; ++i) {
        generator.next(record);
        putRecord(*table, record);
        // Each half of an incremental run does the index work of its own
        // records: the first half's deferred inserts go in before its time
        // is taken, the second's when bulk appending ends.
        if (!bulk && i == count / 2)
            table->flush();
        if (i % 100'000 == 0)
            phase("at_" + std::to_string(i), t);
    }
    table->setBulkAppend(false);
    phase("append", t, "records=" + std::to_string(count));
    if (bulk) {
        t = Mark();
        createTags(*table);
        phase("index", t, "tags=" + std::to_string(table->tagCount()));
    }
    t = Mark();
    const uint32_t records = table->recordCount();
    table->close();
    phase("close", t);
    phase("total", start, "records=" + std::to_string(records));
    return 0;
}

int first(const std::string& dbf)
{
    const auto t = Mark();
    auto table = Table::open(dbf);
    table->setOrder("LNAME");
    table->first();
    std::string values[bench::kAddressFieldCount];
    for (int c = 0; c < bench::kAddressFieldCount; ++c)
        values[c] = table->getString(c);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", since(t.wall) * 1000);
    phase("first", t, "recno=" + std::to_string(table->recno()) + " ms=" + ms);
    return values[0].empty() ? 1 : 0;
}

int count(const std::string& dbf)
{
    auto table = Table::open(dbf);
    table->setShowDeleted(false);
    for (size_t f = 0; f < std::size(kFilters); ++f) {
        const auto t = Mark();
        table->setQuery(kFilters[f]);
        const uint32_t n = table->queryCount();
        phase("count" + std::to_string(f + 1), t, "count=" + std::to_string(n));
    }
    const auto t = Mark();
    table->setOrder("LNAME");
    table->setQuery(kFilters[0]);
    uint32_t n = 0;
    for (bool more = table->first(); more; more = table->next())
        ++n;
    phase("filterskip", t, "count=" + std::to_string(n) + " order=LNAME");
    return 0;
}

int seek(const std::string& dbf, uint32_t seeks)
{
    std::vector<std::string> keys;
    bench::SeekKeyGenerator generator;
    for (uint32_t i = 0; i < seeks; ++i)
        keys.push_back(generator.next());
    auto table = Table::open(dbf);
    table->setExact(false);
    table->setSoftSeek(true);
    table->setShowDeleted(false);
    table->setOrder("LNAME");
    table->first();
    const int lname = table->fieldIndex("LNAME");
    uint64_t found = 0, atEnd = 0, recnoSum = 0, firstBytes = 0;
    const auto t = Mark();
    for (const std::string& key : keys) {
        const bool hit = table->seek(key);
        if (table->eof()) {
            ++atEnd;
            continue;
        }
        firstBytes += static_cast<unsigned char>(table->fieldBytes(lname)[0]);
        found += hit ? 1 : 0;
        recnoSum += table->recno();
    }
    phase("seek", t,
          "seeks=" + std::to_string(keys.size()) + " found=" + std::to_string(found) + " eof=" + std::to_string(atEnd) +
              " recnosum=" + std::to_string(recnoSum) + " asclname=" + std::to_string(firstBytes));
    return 0;
}

int skip(const std::string& dbf)
{
    auto table = Table::open(dbf);
    table->setOrder("LNAME");
    const int lname = table->fieldIndex("LNAME");
    const int zip = table->fieldIndex("ZIP");
    for (bool hideDeleted : {false, true}) {
        table->setShowDeleted(!hideDeleted);
        const auto t = Mark();
        uint64_t n = 0, zipLengths = 0, firstBytes = 0;
        for (bool more = table->first(); more; more = table->next()) {
            const std::string last = table->getString(lname);
            zipLengths += table->getString(zip).size();
            firstBytes += last.empty() ? 32u : static_cast<unsigned char>(last[0]);
            ++n;
        }
        phase(hideDeleted ? "skip_deleted_on" : "skip_deleted_off", t,
              "records=" + std::to_string(n) + " ziplen=" + std::to_string(zipLengths) +
                  " asclname=" + std::to_string(firstBytes));
    }
    return 0;
}

int check(const std::string& dbf)
{
    const auto t = Mark();
    auto table = Table::open(dbf, xbase::OpenMode::ReadOnly);
    const auto faults = table->checkIndexes();
    for (const auto& fault : faults)
        std::printf("fault %s\n", fault.c_str());
    phase("check", t, "orders=" + std::to_string(table->tagCount()) + " faults=" + std::to_string(faults.size()));
    return faults.empty() ? 0 : 1;
}

int pack(const std::string& dbf)
{
    auto table = Table::open(dbf);
    table->setShowDeleted(true);
    auto t = Mark();
    for (bool more = table->first(); more; more = table->next())
        if (table->deleted())
            table->recall();
    phase("recall", t);
    t = Mark();
    uint32_t marked = 0;
    for (bool more = table->first(); more; more = table->next()) {
        if (table->recno() % 10 == 0) {
            table->deleteRecord();
            ++marked;
        }
    }
    phase("mark", t, "marked=" + std::to_string(marked));
    t = Mark();
    table->pack();
    phase("pack", t, "records=" + std::to_string(table->recordCount()) + " tags=" + std::to_string(table->tagCount()));
    t = Mark();
    table->close();
    phase("close", t);
    return 0;
}

// --- all of them, each a process -------------------------------------------

struct Run {
    double wall = 0;
    double cpu = 0;  // user + system
    double peakMb = 0;
    int status = 0;
    std::map<std::string, std::map<std::string, std::string>> phases;  // name -> key -> value ("s": seconds)
};

Run runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.wall = since(start);
    auto toSeconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; };
    run.cpu = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::cout << "    " << line << "\n";
        std::istringstream words(line);
        std::string word, name, seconds;
        words >> word >> name >> seconds;
        if (word != "phase")
            continue;
        auto& values = run.phases[name];
        values["s"] = seconds;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return run;
}

double fileMb(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / 1e6;
}

// Check values of the comparison at 1,000,000 records.
const std::map<std::string, std::string> kExpected = {
    {"count1.count", "38824"},          {"count2.count", "157314"},
    {"count3.count", "29343"},          {"count4.count", "132606"},
    {"filterskip.count", "38824"},      {"first.recno", "861993"},
    {"seek.found", "90273"},            {"seek.eof", "319"},
    {"seek.recnosum", "28706721626"},   {"seek.asclname", "7744996"},
    {"skip_deleted_off.records", "1000000"}, {"skip_deleted_off.ziplen", "5792287"},
    {"skip_deleted_off.asclname", "77457365"}, {"skip_deleted_on.records", "910133"},
    {"skip_deleted_on.ziplen", "5272172"}, {"skip_deleted_on.asclname", "70500030"},
    {"pack.records", "900000"},
};

int all(uint32_t records)
{
    std::string folder = (std::filesystem::temp_directory_path() / "qpaddress-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    const std::string dbf = folder + "/ADDR.DBF";
    const std::string incr = folder + "/INCR.DBF";
    const uint32_t incrRecords = std::min(records, kIncrementalRecords);
    const std::string n = std::to_string(records);
    struct Step {
        const char* label;
        std::vector<std::string> args;
        Run run;
    };
    std::vector<Step> steps = {
        {"bulk", {"bulk", dbf, n}, {}},
        {"first", {"first", dbf}, {}},
        {"count", {"count", dbf}, {}},
        {"seek", {"seek", dbf, std::to_string(kSeeks)}, {}},
        {"skip", {"skip", dbf}, {}},
        {"check", {"check", dbf}, {}},
        {"pack", {"pack", dbf}, {}},
        {"incr", {"incr", incr, std::to_string(incrRecords)}, {}},
    };
    double bulkCdx = 0;
    double incrCdx = 0;
    for (Step& step : steps) {
        std::cout << step.label << ":\n";
        step.run = runChild(step.args);
        std::printf("    process %.3f s (cpu %.3f s), peak %.1f MB, exit %d\n", step.run.wall, step.run.cpu,
                    step.run.peakMb, step.run.status);
        std::fflush(stdout);
        if (std::string(step.label) == "bulk")
            bulkCdx = fileMb(folder + "/ADDR.CDX");
        if (std::string(step.label) == "incr")
            incrCdx = fileMb(folder + "/INCR.CDX");
    }
    std::filesystem::remove_all(folder);

    auto stepRun = [&](const char* label) -> const Run& {
        for (const Step& step : steps)
            if (std::string(step.label) == label)
                return step.run;
        std::abort();
    };
    auto phaseSeconds = [&](const char* label, const char* phaseName) {
        const auto& phases = stepRun(label).phases;
        auto it = phases.find(phaseName);
        return it == phases.end() ? 0.0 : std::atof(it->second.at("s").c_str());
    };
    auto phaseCpu = [&](const char* label, const char* phaseName) {
        const auto& phases = stepRun(label).phases;
        auto it = phases.find(phaseName);
        return it == phases.end() || !it->second.count("cpu") ? 0.0 : std::atof(it->second.at("cpu").c_str());
    };
    // Whole processes (the filter walk: its phase), our wall and processor
    // seconds beside Harbour's, the ratio on wall time and its target.
    struct Row {
        const char* workload;
        double ours;
        double cpu;
        double harbour;
        double targetRatio;
        double peak;
        double peakTarget;
    };
    auto process = [&](const char* workload, const char* label, double harbour, double target, double peakTarget) {
        const Run& run = stepRun(label);
        return Row{workload, run.wall, run.cpu, harbour, target, run.peakMb, peakTarget};
    };
    const Row rows[] = {
        process("bulk append + 26 tags", "bulk", 19.9, 4, 128),
        process("append with 26 tags, 200,000", "incr", 66.9, 10, 128),
        process("four counts + filter walk (process)", "count", 4.4, 5, 32),
        {"filter 1 walked in LNAME order", phaseSeconds("count", "filterskip"), phaseCpu("count", "filterskip"), 1.6, 3,
         0, 0},
        process("100,000 soft seeks reading LNAME", "seek", 0.45, 4, 32),
        process("walk in LNAME order, two fields, x2", "skip", 4.1, 3, 32),
        process("pack 10 % (fsyncs kept)", "pack", 20.9, 3, 128),
        process("open, first record in LNAME order", "first", 0.002, 1, 32),
        process("check every tag (qpdbf check)", "check", 0, 0, 128),
    };
    std::printf("\n%u records\n%-38s %9s %8s %9s %7s %7s %8s %7s\n", records, "workload", "ours s", "cpu s",
                "Harbour s", "ratio", "target", "peak MB", "limit");
    for (const Row& row : rows) {
        const double ratio = row.ours > 0 && row.harbour > 0 ? row.harbour / row.ours : 0;
        std::printf("%-38s %9.3f %8.3f %9.3f %7.2f %7s %8.1f %7s\n", row.workload, row.ours, row.cpu, row.harbour, ratio,
                    row.targetRatio > 0 ? (">= " + std::to_string(static_cast<int>(row.targetRatio))).c_str() : "",
                    row.peak, row.peakTarget > 0 ? ("<= " + std::to_string(static_cast<int>(row.peakTarget))).c_str() : "");
    }
    // The halves with the index work of their records (the second ends
    // when bulk appending ends).
    const double first100k = phaseSeconds("incr", "at_100000");
    const double second100k = phaseSeconds("incr", "append") - first100k;
    const double firstCpu = phaseCpu("incr", "at_100000");
    const double secondCpu = phaseCpu("incr", "append") - firstCpu;
    if (first100k > 0 && second100k > 0 && firstCpu > 0)
        std::printf("incremental: first 100,000 %.3f s (cpu %.3f), second %.3f s (cpu %.3f): %+.0f %% (cpu %+.0f %%), "
                    "limit +20 %%\n",
                    first100k, firstCpu, second100k, secondCpu, (second100k / first100k - 1) * 100,
                    (secondCpu / firstCpu - 1) * 100);
    const auto& firstPhases = stepRun("first").phases;
    if (auto it = firstPhases.find("first"); it != firstPhases.end() && it->second.count("ms"))
        std::printf("open to first record in the process: %s ms (limit 1 ms)\n", it->second.at("ms").c_str());
    std::printf("CDX after bulk %.1f MB (Harbour 153.8, limit +5 %%: %.1f); after %u appends %.1f MB (Harbour 40.6 at "
                "200,000, limit +10 %%: %.1f)\n",
                bulkCdx, 153.8 * 1.05, incrRecords, incrCdx, 40.6 * 1.10);
    int failures = 0;
    for (const Step& step : steps)
        failures += step.run.status != 0;
    if (records == kDefaultRecords) {
        for (const auto& [key, expected] : kExpected) {
            const std::string name = key.substr(0, key.find('.'));
            const std::string value = key.substr(key.find('.') + 1);
            std::string got = "(missing)";
            for (const Step& step : steps) {
                auto it = step.run.phases.find(name);
                if (it != step.run.phases.end() && it->second.count(value))
                    got = it->second.at(value);
            }
            if (got != expected) {
                std::printf("check value %s: %s, expected %s\n", key.c_str(), got.c_str(), expected.c_str());
                ++failures;
            }
        }
        std::printf("check values: %s\n", failures == 0 ? "all equal to the comparison's" : "DIFFER");
    }
    return failures == 0 ? 0 : 1;
}

uint32_t countArgument(const std::vector<std::string>& args, size_t at, uint32_t fallback)
{
    return args.size() > at ? static_cast<uint32_t>(std::stoul(args[at])) : fallback;
}

int run(const std::vector<std::string>& args)
{
    const std::string command = args.empty() ? "all" : args[0];
    if (command == "all" || (!args.empty() && std::isdigit(static_cast<unsigned char>(args[0][0]))))
        return all(countArgument(args, command == "all" ? 1 : 0, kDefaultRecords));
    if (command == "tsv" || command == "csv" || command == "prefixes") {
        std::ios::sync_with_stdio(false);
        uint32_t n = countArgument(args, 1, 1000);
        if (command == "tsv")
            bench::writeAddressTsv(std::cout, n);
        else if (command == "csv")
            bench::writeAddressCsv(std::cout, n);
        else
            for (bench::SeekKeyGenerator keys; std::cout && n > 0; --n)
                std::cout << keys.next() << '\n';
        return 0;
    }
    if (args.size() < 2)
        return 2;
    int status = 2;
    const std::string& dbf = args[1];
    if (command == "bulk" || command == "incr")
        status = build(dbf, countArgument(args, 2, kDefaultRecords), command == "bulk");
    else if (command == "first")
        status = first(dbf);
    else if (command == "count")
        status = count(dbf);
    else if (command == "seek")
        status = seek(dbf, countArgument(args, 2, kSeeks));
    else if (command == "skip")
        status = skip(dbf);
    else if (command == "check")
        status = check(dbf);
    else if (command == "pack")
        status = pack(dbf);
    std::printf("peak_mb %.1f\n", peakMb());
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const xbase::Error& error) {
        std::fprintf(stderr, "address_bench: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "address_bench: %s\n", error.what());
    }
    return 1;
}
