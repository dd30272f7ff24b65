// Labels end to end through the real print path: the record walk, the
// layout objects' DisplayData and PrintObject, the page stream and the PDF
// writer. Avery 5160 (3 x 10 on letter paper), each label a four-line
// address block and the POSTNET bars of its ZIP, on the benchmarks'
// generated addresses (AddressGenerator). Each page goes to the PDF as soon
// as it is drawn. One run a process, so that its peak memory is its own:
//
//     label_print_bench 10000     label_print_bench 100000
//
// The peak is the process's peak resident memory during the job (VmHWM
// started afresh after the address file is made); processor time is user
// plus system time of the job.
//
// Targets (this machine class: 2 shared cores, Release):
//   10,000 labels to PDF    <= 3 s wall, <= 200 MB peak
//                           (measured: 1.5-1.6 s wall, 1.05-1.1 s processor
//                           at a load of 3.8 on the 2 cores; 41 MB peak, 22 MB
//                           before the job; PDF 3.0 MB)
//   100,000 labels to PDF   <= 30 s wall, memory flat
//                           (measured: 10.5-19.2 s wall, 10.0-10.7 s
//                           processor at loads of 3.6-3.8; 44 MB peak, 23 MB
//                           before the job: flat, 3 MB above the 10,000 run;
//                           PDF 29.8 MB. The same job recorded whole before
//                           its PDF was written peaked at 58 MB and 223 MB.)
//   On the idle machine: 10,000 labels 1.00 s (39 MB peak), 100,000 labels
//   10.0 s (42 MB peak); the whole processes 1.19 s and 13.1 s.
//
// Links: qp_labels_core (and what it needs).
#include "AddressGenerator.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "labels/core/LabelPrinter.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpnbar.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "xbase/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 when unknown.
double statusMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak resident memory (VmHWM) afresh, so that the job's peak is
// not hidden by the making of the address file.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// User and system time of the process so far.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The benchmarks' generated addresses, every record to be printed.
void makeAddresses(const QString& path, int count)
{
    data::CreateAddressFile(path, data::NewFieldLengths());
    auto file = xbase::Table::open(QFile::encodeName(path).toStdString());
    const bench::AddressColumn columns[] = {bench::kLname, bench::kFname, bench::kOrg,  bench::kStreet,
                                            bench::kCity,  bench::kState, bench::kZip};
    bench::AddressGenerator generator;
    bench::AddressRecord record;
    for (int i = 0; i < count; ++i) {
        generator.next(record);
        file->append();
        for (const bench::AddressColumn column : columns)
            file->setString(file->fieldIndex(bench::kAddressColumnNames[column]), record.fields[column]);
        file->post();
    }
}

QString makeLayout(const QString& path)
{
    layout::LayoutSurface design;
    auto block = std::make_unique<layout::TKDMultiLineAddressLabel>();
    block->setName(QStringLiteral("Address"));
    block->setBounds(10, 8, 230, 64);
    design.add(std::move(block));
    auto bars = std::make_unique<layout::TKPostNetBarCode>();
    bars->setName(QStringLiteral("Postnet"));
    bars->setZipCodeField(QStringLiteral("ZIP"));
    bars->setAddressField(QStringLiteral("STREET"));
    bars->setBounds(10, 74, 230, 16);
    design.add(std::move(bars));
    design.SaveObjectsToFile(path);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString addresses = dir.filePath(QStringLiteral("ADDR.DBF"));
    makeAddresses(addresses, count);
    const QString layoutPath = makeLayout(dir.filePath(QStringLiteral("BIN00001.L")));
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    malloc_trim(0);  // what the making of the file freed is not the job's
    resetPeak();
    const double before = statusMegabytes("VmRSS");
    const double processorBefore = processorSeconds();

    QElapsedTimer clock;
    clock.start();
    labels::LabelSheet sheet;
    sheet.labelHeight = 1;
    sheet.labelWidth = 2.625;
    sheet.across = 3;
    sheet.down = 10;
    sheet.topMargin = 0.5;
    sheet.leftMargin = 0.188;
    sheet.horizPitch = 2.75;
    sheet.vertPitch = 1;
    sheet.sheetWidth = 8.5;
    sheet.sheetDepth = 11;
    sheet.paperSize = QStringLiteral("LTR");
    platform::PrintSetup setup;
    setup.selectPrinter(platform::kPdfPrinterName);
    layout::LayoutSurface surface;
    if (const auto problem = labels::loadLabelLayout(surface, layoutPath)) {
        std::fprintf(stderr, "layout: %s\n", qPrintable(*problem));
        return 1;
    }
    platform::DataTable table;
    data::OpenDBFTable(addresses, table);
    table.setQuery(QStringLiteral("!ISDEL"));
    surface.setDataSet(&table);
    surface.setPrinting(true);
    labels::LabelRun run;
    run.sheet = sheet;
    labels::LabelPrinter printer(surface, table, run);
    platform::PrintJob job(setup);
    job.setOutput(platform::JobOutput::Printer);
    job.setPrinterOutput(std::make_unique<platform::PdfOutput>(pdf, QStringLiteral("Quillpost"), 1));
    job.setOnPrint([&](platform::PrintJob& j) { printer.PrintLabels(j); });
    labels::setUpLabelPaper(job, sheet);
    const platform::JobOutcome outcome = job.execute();
    const double wall = double(clock.elapsed()) / 1000.0;
    if (outcome != platform::JobOutcome::Completed) {
        std::fprintf(stderr, "job failed: %s\n", qPrintable(job.errorText()));
        return 1;
    }
    if (qEnvironmentVariableIsSet("QP_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("QP_KEEP_PDF"));
    std::printf("%d labels, %d pages to PDF: %.2f s wall, %.2f s processor; peak %.0f MB (%.0f MB resident "
                "before the job); PDF %.1f MB\n",
                printer.labelsPrinted(), job.canvas().pagesRecorded(), wall, processorSeconds() - processorBefore,
                statusMegabytes("VmHWM"), before, double(QFileInfo(pdf).size()) / 1e6);
    return 0;
}
