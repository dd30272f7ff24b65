// Import and export on a million generated address records (AddressGenerator):
// the comma-separated text import with the tags rebuilt, the DBF import, and
// the copies out to text and to DBF, each through the same core the windows
// and qpbatch run. One process; each phase timed on its own, and the peak
// memory of the whole run, which must not grow with the number of records.
//
//   transfer_bench [N]        N records (default 1,000,000) in a temporary folder
//
// Targets on this machine class (2 cores), set by the import and export work:
//   import from CSV, tags rebuilt   <= 20 s
//   import from DBF, tags rebuilt   <= 15 s
//   export to CSV                   <= 3 s
//   export to DBF                   <= 3 s
//   peak memory                     flat in the file size while records are read and
//                                   written (the peak after the loop is printed);
//                                   the tag builds hold their keys while they sort
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "AddressGenerator.h"
#include "data/AddressFile.h"
#include "data/FilterQuery.h"
#include "platform/db/DataTable.h"
#include "transfer/core/AsciiSource.h"
#include "transfer/core/DbfFeed.h"
#include "transfer/core/ExportRun.h"
#include "transfer/core/Matching.h"

namespace {

struct Target {
    const char* phase;
    double seconds;
};
constexpr Target kTargets[] = {
    {"import-csv", 20.0}, {"import-dbf", 15.0}, {"export-csv", 3.0}, {"export-dbf", 3.0}};

double seconds(qint64 milliseconds)
{
    return static_cast<double>(milliseconds) / 1000.0;
}

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Processor time of the process so far, in seconds: on a busy machine it
// tells the work done apart from the waiting.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double phaseCpuStart = 0;

void report(const char* phase, double seconds, const QString& detail)
{
    const double cpu = cpuSeconds() - phaseCpuStart;
    double target = 0;
    for (const Target& t : kTargets)
        if (std::string(t.phase) == phase)
            target = t.seconds;
    std::printf("%-12s %7.2f s, cpu %6.2f s  (target <= %4.1f s, %s)  %s\n", phase, seconds, cpu, target,
                seconds <= target ? "met" : "MISSED", detail.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A new address file, open.
void newAddressFile(const QString& path, platform::DataTable& table)
{
    if (!data::CreateAddressFile(path, data::NewFieldLengths()).ok() || !data::OpenDBFTable(path, table).ok()) {
        std::fprintf(stderr, "cannot create %s\n", path.toLocal8Bit().constData());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const uint32_t count = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1000000;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("addresses.csv"));
    {
        std::ofstream out(QFile::encodeName(csv).toStdString(), std::ios::binary);
        bench::writeAddressCsv(out, count);
    }
    std::printf("%u records, CSV of %.0f MB\n", count, double(QFile(csv).size()) / 1e6);

    QElapsedTimer timer;
    platform::DataTable table;
    data::configureAddressFields(table);
    newAddressFile(dir.filePath(QStringLiteral("FROMCSV.DBF")), table);
    timer.start();
    phaseCpuStart = cpuSeconds();
    std::optional<transfer::AsciiScan> scan = transfer::ScanAsciiFile(csv);
    std::vector<transfer::TAsciiFieldInfo> fields = scan->fields;
    transfer::proposeMatchByName(fields, transfer::asciiTargets(table));
    transfer::AsciiFeed feed(*scan, fields, transfer::asciiTargets(table));
    feed.open(nullptr);
    qint64 loop = 0;
    double loopPeak = 0;
    transfer::ImportHooks hooks;
    hooks.imported = [&](const transfer::ImportResult&) {
        loop = timer.elapsed();
        loopPeak = peakMegabytes();
    };
    transfer::ImportResult result = transfer::runImport(*table.engine(), feed, hooks);
    report("import-csv", seconds(timer.elapsed()),
           QStringLiteral("%1 imported, %2 rejected; records %3 s (peak memory %5 MB), tags %4 s")
               .arg(result.imported)
               .arg(result.rejected)
               .arg(seconds(loop))
               .arg(seconds(timer.elapsed() - loop))
               .arg(loopPeak, 0, 'f', 0));

    table.engine()->setQuery(data::kNoFilterQuery);
    const QString textCopy = dir.filePath(QStringLiteral("copy.txt"));
    timer.start();
    phaseCpuStart = cpuSeconds();
    transfer::ExportResult copied = transfer::exportRecords(*table.engine(), textCopy, transfer::ExportFormat::Text, {});
    report("export-csv", seconds(timer.elapsed()), QStringLiteral("%1 copied").arg(copied.copied));

    const QString dbfCopy = dir.filePath(QStringLiteral("COPY.DBF"));
    timer.start();
    phaseCpuStart = cpuSeconds();
    copied = transfer::exportRecords(*table.engine(), dbfCopy, transfer::ExportFormat::Dbf, {});
    report("export-dbf", seconds(timer.elapsed()), QStringLiteral("%1 copied").arg(copied.copied));
    table.close();

    newAddressFile(dir.filePath(QStringLiteral("FROMDBF.DBF")), table);
    timer.start();
    phaseCpuStart = cpuSeconds();
    std::unique_ptr<transfer::DbfSource> source = transfer::DbfSource::open(dbfCopy);
    const std::vector<transfer::DbfTarget> targets = transfer::dbfTargets(table);
    transfer::DbfFeed dbfFeed(*source, transfer::dbfTransfers(source->fields(), targets,
                                                              transfer::proposeDbfMatch(source->fields(), targets)));
    result = transfer::runImport(*table.engine(), dbfFeed, hooks);
    report("import-dbf", seconds(timer.elapsed()),
           QStringLiteral("%1 imported; records %2 s, tags %3 s")
               .arg(result.imported)
               .arg(seconds(loop))
               .arg(seconds(timer.elapsed() - loop)));
    table.close();
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
