// Speed of opening the label designer on a busy label: 50 objects (text,
// fields, counters, shapes, lines, address blocks and POSTNET barcodes) on a
// 4 x 2 inch label over an address table, from the layout handed in to the
// window shown and painted with the first record.
//
// Target (this machine class: 2 shared cores, RelWithDebInfo):
//   BM_DesignerOpen   the designer made, its layout loaded, sized, shown and
//                     painted                                       <= 100 ms
//                     (measured: 40 ms wall, 5 ms processor)
//
// Links: qp_labels (and what it needs), benchmark::benchmark.
#include "data/AddressFile.h"
#include "labels/TLabelDesignScreen.h"
#include "labels/TLabelSetupScreen.h"
#include "layout/Klpanel.h"
#include "layout/Kplabel.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/db/DataTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The layout: 50 objects of the kinds a label is made of.
QByteArray busyLayout()
{
    layout::TKLabelPanel scratch;
    scratch.setSurfaceSize(384, 192);
    using S = layout::TLPanelState;
    const S kinds[] = {S::psCounterLabel, S::psRectangle, S::psEllipse, S::psLine, S::psAddressLabel,
                       S::psPostNetBarCode, S::psMultiLineDataLabel, S::psRoundRectangle};
    for (int i = 0; i < 50; ++i) {
        const QRect rect(5 + (i % 10) * 35, 5 + (i / 10) * 35, 60, 20);
        if (i % 3 == 0) {
            auto text = std::make_unique<layout::TKPLabel>();
            text->setCaption(QStringLiteral("Text %1").arg(i));
            scratch.AddObject(std::move(text), rect);
        } else {
            scratch.createWithTool(kinds[i % std::size(kinds)], rect);
        }
    }
    std::vector<const layout::TKGraphicControl*> objects;
    for (int i = 0; i < scratch.surface().count(); ++i)
        objects.push_back(scratch.surface().object(i));
    return layout::TKLabelObjectFiler::objectListBytes(objects);
}

void BM_DesignerOpen(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("QUILLPOST_HOME", home.path().toUtf8());
    const QString path = home.path() + QStringLiteral("/add.DBF");
    if (!data::CreateAddressFile(path, data::NewFieldLengths())) {
        state.SkipWithError("the address file cannot be made");
        return;
    }
    platform::DataTable addresses;
    data::configureAddressFields(addresses);
    addresses.open(path);
    addresses.append();
    addresses.fieldByName(QStringLiteral("LNAME"))->setAsString(QStringLiteral("Smith"));
    addresses.fieldByName(QStringLiteral("STREET"))->setAsString(QStringLiteral("12 Main St"));
    addresses.fieldByName(QStringLiteral("ZIP"))->setAsString(QStringLiteral("12345-6789"));
    addresses.post();

    labels::LabelDesignRequest request;
    request.description = QStringLiteral("Busy");
    request.setup = labels::newLabelDefaults(QStringLiteral("Busy"));
    request.setup.labelWidth = 4.0f;
    request.setup.labelHeight = 2.0f;
    request.layout = busyLayout();
    int objects = 0;
    for (auto _ : state) {
        labels::TLabelDesignScreen designer(request);
        designer.panel().setDataSet(&addresses);
        designer.panel().RefreshData();
        designer.show();
        designer.panel().repaint();
        objects = designer.panel().surface().count();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_DesignerOpen)->Unit(benchmark::kMillisecond);

}  // namespace
