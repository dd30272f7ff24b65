// Labels end to end through the real print path: the record walk, the
// layout objects' DisplayData and PrintObject, the page stream and the PDF
// writer. Avery 5160 (3 x 10 on letter paper), each label a four-line
// address block and the POSTNET bars of its ZIP+4. One run a process, so
// that its peak memory is its own:
//
//     label_print_bench 10000     label_print_bench 100000
//
// Targets (this machine class: 2 shared cores, RelWithDebInfo):
//   10,000 labels to PDF    <= 3 s wall, <= 200 MB peak
//                           (measured: 0.93 s wall, 0.23 s of it the walk
//                           into the page stream; 63 MB peak, 36 MB before
//                           the job; stream 31 MB, PDF 3.5 MB)
//   100,000 labels to PDF   <= 30 s wall, memory flat
//                           (measured: 10.4 s wall; NOT flat: 335 MB peak,
//                           the page stream of 303 MB is held whole until
//                           the PDF is written)
//
// Links: qp_labels_core (and what it needs).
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

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// User and system time of the process so far.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void makeAddresses(const QString& path, int count)
{
    data::CreateAddressFile(path, data::NewFieldLengths());
    auto file = xbase::Table::open(QFile::encodeName(path).toStdString());
    const int first = file->fieldIndex("FNAME"), last = file->fieldIndex("LNAME"), org = file->fieldIndex("ORG"),
              street = file->fieldIndex("STREET"), city = file->fieldIndex("CITY"),
              state = file->fieldIndex("STATE"), zip = file->fieldIndex("ZIP");
    for (int i = 0; i < count; ++i) {
        file->append();
        file->setString(first, "Pat" + std::to_string(i % 97));
        file->setString(last, "Lastname" + std::to_string(i));
        file->setString(org, "Example Supply Co");
        file->setString(street, std::to_string(100 + i % 9000) + " Main St");
        file->setString(city, "Springfield");
        file->setString(state, "IL");
        char code[16];
        std::snprintf(code, sizeof code, "%05d-%04d", 10000 + i % 89999, i % 10000);
        file->setString(zip, code);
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
    const double before = peakMegabytes();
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
    std::printf("%d labels, %d pages to PDF: %.2f s wall, %.2f s processor; peak %.0f MB (%.0f MB before the "
                "job); PDF %.1f MB\n",
                printer.labelsPrinted(), job.canvas().pagesRecorded(), wall, processorSeconds() - processorBefore, peakMegabytes(),
                before, double(QFileInfo(pdf).size()) / 1e6);
    return 0;
}
