// Speed of the postal barcodes on the work a label run does for each piece:
// refreshing the object from the record and printing its bars on the
// recording canvas.
//
// Targets (this machine class: 2 shared cores, Release):
//   BM_PrintPostnet    DisplayData and PrintObject of a delivery-point
//                      POSTNET code (62 bars)                    <= 10 us per label
//   BM_PrintImb        DisplayData, PrintObject (encoding by libzint, 65
//                      bars) and AdvanceCounter of an Intelligent Mail
//                      barcode                                   <= 30 us per label
//                      (10,000 labels: <= 0.1 s and 0.3 s of barcode work)
//
// Links: qp_layout, benchmark::benchmark.
#include "layout/Kimbbar.h"
#include "layout/Kpnbar.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/ReportCanvas.h"
#include "xbase/Table.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace layout;

namespace {

// A few records with ZIP+4 codes and street lines, as a label run sees them.
class AddressTable {
public:
    AddressTable()
    {
        const std::string path = QFile::encodeName(dir_.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
        xbase::Table::create(path, {{"STREET", 'C', 30, 0}, {"ZIP", 'C', 10, 0}});
        {
            auto file = xbase::Table::open(path);
            const char* records[][2] = {{"123 Main St", "62701-1234"}, {"45 W 42nd St Apt 7", "10036-4003"},
                                        {"123 1/2 Oak Ave", "94103-2341"}, {"PO Box 1234", "20500-0003"}};
            for (const auto& record : records) {
                file->append();
                file->setString(0, record[0]);
                file->setString(1, record[1]);
                file->post();
            }
        }
        table.open(QString::fromStdString(path));
    }
    QTemporaryDir dir_;
    platform::DataTable table;
};

template <class Make>
void printLabels(benchmark::State& state, Make make)
{
    AddressTable address;
    LayoutSurface surface;
    surface.setDataSet(&address.table);
    surface.setPrinting(true);
    TKGraphicControl* object = surface.add(make());
    static platform::PrintSetup setup;
    platform::ReportCanvas canvas(setup);
    canvas.beginRecording();
    int labels = 0;
    for (auto _ : state) {
        address.table.goTo(static_cast<uint32_t>(labels % 4 + 1));
        object->DisplayData();
        object->PrintObject(canvas, (labels % 3) * 2.75, (labels / 3 % 10) * 1.0);
        object->AdvanceCounter();
        if (++labels % 30 == 0)
            canvas.newPage();
        if (labels % 10000 == 0) {
            state.PauseTiming();
            canvas.endRecording();
            canvas.beginRecording();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(labels);
}

void BM_PrintPostnet(benchmark::State& state)
{
    printLabels(state, [] {
        auto postnet = std::make_unique<TKPostNetBarCode>();
        postnet->setZipCodeField(QStringLiteral("ZIP"));
        postnet->setAddressField(QStringLiteral("STREET"));
        return postnet;
    });
}
BENCHMARK(BM_PrintPostnet)->Unit(benchmark::kMicrosecond);

void BM_PrintImb(benchmark::State& state)
{
    printLabels(state, [] {
        auto imb = std::make_unique<TKIMbBarCode>();
        imb->setSettings({QStringLiteral("ZIP"), QStringLiteral("STREET"), {"00", "700", "123456", "000000001"}});
        return imb;
    });
}
BENCHMARK(BM_PrintImb)->Unit(benchmark::kMicrosecond);

}  // namespace
