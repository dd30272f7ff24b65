// Speed of the layout objects and the layout stream, on the work a print run
// and a designer do most.
//
// Targets (this machine class: 2 shared cores, Release):
//   BM_LoadLayout/200         reading a layout file of 200 objects     <= 5 ms
//   BM_SaveLayout/200         writing it (a temporary file renamed)    <= 5 ms
//   BM_PrintLabel             DisplayData and PrintObject of a label of
//                             a four-line address block, a field, a
//                             counter and a picture, on the recording
//                             canvas                                    <= 20 us per label
//                             (10,000 labels: <= 0.2 s of object work)
//   BM_PaintLayout/200        painting 200 objects at zoom 150 %       <= 16 ms
//   BM_PlayMetafile           playing a 1 MB placeable WMF of clip art
//                             into 800 x 600 pixels                    <= 50 ms
//
// Links: qp_layout (Qt Gui, Widgets, PrintSupport), benchmark::benchmark.
#include "layout/Kimage.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmlabel.h"
#include "layout/LayoutDocument.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/MetafileSamples.h"
#include "platform/db/DataTable.h"
#include "platform/picture/Picture.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/ReportCanvas.h"
#include "xbase/Table.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace layout;

namespace {

// Encodes a 32 x 24 solid-colour image as BMP bytes in memory and reads them back through
// Picture::fromBitmapFile, so the picture objects get a real bitmap without any file on disk.
platform::Picture smallBitmap()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return platform::Picture::fromBitmapFile(bytes);
}

// A designer's layout: texts, fields, counters, lines, shapes, multi-line
// texts, address blocks and pictures, 200 in all, spread over a page.
void fillLayout(LayoutSurface& surface, int count)
{
    // Made once and set on every picture object, instead of encoding a new bitmap for each of
    // them.
    const platform::Picture picture = smallBitmap();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TKGraphicControl> object;
        // The kind comes from i % 8, so over 200 objects each of the eight kinds (cases 0 to 6 and
        // the default for 7) appears 25 times.
        switch (i % 8) {
        case 0: {
            auto text = std::make_unique<TKPLabel>();
            text->setCaption(QStringLiteral("Text object %1").arg(i));
            object = std::move(text);
            break;
        }
        case 1: {
            auto field = std::make_unique<TKPDLabel>();
            field->setDataFieldName(QStringLiteral("LNAME"));
            field->setDataFieldDescript(QStringLiteral("LNAME"));
            object = std::move(field);
            break;
        }
        case 2: object = std::make_unique<TKCounterLabel>(); break;
        case 3: object = std::make_unique<TKLineShape>(); break;
        case 4: object = std::make_unique<TKLabelShapes>(); break;
        case 5: {
            auto lines = std::make_unique<TKMultiLineLabel>();
            lines->setItems({QStringLiteral("First line"), QStringLiteral("Second line"), QStringLiteral("Third")});
            object = std::move(lines);
            break;
        }
        case 6: object = std::make_unique<TKDMultiLineAddressLabel>(); break;
        default: {
            auto image = std::make_unique<TKImage>();
            image->setPicture(picture);
            object = std::move(image);
            break;
        }
        }
        object->setName(QStringLiteral("Special%1").arg(i + 1));
        // Five objects to a row, 160 apart, rows 24 apart: object 12 lands at x = 10 + 2 * 160 =
        // 330, y = 10 + 2 * 24 = 58, and object 199 on the 40th row at y = 946. Each object keeps
        // its own default width and height.
        object->setBounds(10 + (i % 5) * 160, 10 + (i / 5) * 24, object->width(), object->height());
        // setUp is called on the pointer add returns, that is, on the object once it is on the
        // surface.
        surface.add(std::move(object))->setUp();
    }
}

// The pointers point into the local surface, so the bytes are made before it goes out of scope.
QByteArray layoutOf(int count)
{
    LayoutSurface surface;
    fillLayout(surface, count);
    std::vector<const TKGraphicControl*> objects;
    for (int i = 0; i < surface.count(); ++i)
        objects.push_back(surface.object(i));
    return TKLabelObjectFiler::objectListBytes(objects);
}

void BM_LoadLayout(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIN00001.L"));
    // The file is written once, before the loop, so only the reading is timed.
    TKLabelObjectFiler::writeLayoutFile(path, layoutOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // A new surface on each pass, so every load starts from an empty surface.
        LayoutSurface surface;
        surface.LoadObjectsFromFile(path);
        benchmark::DoNotOptimize(surface.count());
    }
}
BENCHMARK(BM_LoadLayout)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SaveLayout(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIN00001.L"));
    LayoutSurface surface;
    fillLayout(surface, static_cast<int>(state.range(0)));
    // Each pass saves over the same path.
    for (auto _ : state)
        surface.SaveObjectsToFile(path);
}
BENCHMARK(BM_SaveLayout)->Arg(200)->Unit(benchmark::kMillisecond);

// One address record, as the label printing loop sees it.
class AddressTable {
public:
    // Thirteen character fields of width 30 and a single record, which is all the label loop
    // reads.
    AddressTable()
    {
        const std::string path = QFile::encodeName(dir_.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
        const char* names[] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE", "ORG", "STREET",
                               "STREET2", "CITY", "STATE", "ZIP", "COUNTRY", "PHONE"};
        std::vector<xbase::FieldSpec> fields;
        for (const char* name : names)
            fields.push_back({name, 'C', 30, 0});
        xbase::Table::create(path, fields);
        {
            auto file = xbase::Table::open(path);
            file->append();
            const char* values[] = {"Mr.", "John", "Q", "Public", "", "Acme Inc", "12 Main St",
                                    "", "Springfield", "IL", "62701", "", ""};
            // The values follow the order of the names: index 3 is LNAME ("Public") and index 10
            // is ZIP ("62701").
            for (int i = 0; i < 13; ++i)
                file->setString(i, values[i]);
            file->post();
        }
        table.open(QString::fromStdString(path));
    }
    // Declared before table, so the directory is made first and removed only after the table is
    // destroyed.
    QTemporaryDir dir_;
    platform::DataTable table;
};

void BM_PrintLabel(benchmark::State& state)
{
    AddressTable address;
    LayoutSurface surface;
    surface.setDataSet(&address.table);
    surface.setPrinting(true);
    auto block = std::make_unique<TKDMultiLineAddressLabel>();
    block->setBounds(10, 10, 230, 70);
    surface.add(std::move(block));
    auto field = std::make_unique<TKPDLabel>();
    field->setDataFieldDescript(QStringLiteral("ZIP"));
    field->setBounds(10, 80, 100, 18);
    surface.add(std::move(field));
    auto counter = std::make_unique<TKCounterLabel>();
    counter->setBounds(200, 80, 60, 18);
    surface.add(std::move(counter));
    auto image = std::make_unique<TKImage>();
    image->setPicture(smallBitmap());
    image->setBounds(240, 10, 24, 24);
    surface.add(std::move(image));

    static platform::PrintSetup setup;
    platform::ReportCanvas canvas(setup);
    // One recording spans many passes; the pages and restarts below keep it in step with a real
    // run.
    canvas.beginRecording();
    int labels = 0;
    // One pass is one label: the data refreshed, the objects printed at the label's place, then
    // the counters moved on.
    for (auto _ : state) {
        surface.RefreshData();
        // The offsets walk a 3 x 10 sheet: label 7 is column 7 % 3 = 1 (x = 2.75) and row 7 / 3 %
        // 10 = 2 (y = 2.0); label 30 starts again at 0, 0.
        surface.PrintObjects(canvas, (labels % 3) * 2.75, (labels / 3 % 10) * 1.0);
        for (int i = 0; i < surface.count(); ++i)
            surface.object(i)->AdvanceCounter();
        // A new page after every 30 labels, one full sheet of 3 x 10.
        if (++labels % 30 == 0)
            canvas.newPage();
        // Every 10,000 labels the recording is ended and begun again, so one recording never holds
        // more than 10,000 labels; the restart is not timed.
        if (labels % 10000 == 0) {
            state.PauseTiming();
            canvas.endRecording();
            canvas.beginRecording();
            state.ResumeTiming();
        }
    }
    canvas.endRecording();
    state.counters["labels"] = labels;
}
BENCHMARK(BM_PrintLabel)->Unit(benchmark::kMicrosecond);

void BM_PaintLayout(benchmark::State& state)
{
    LayoutSurface surface;
    fillLayout(surface, static_cast<int>(state.range(0)));
    surface.setScale(1.5f);
    QImage image(1300, 1100, QImage::Format_RGB32);
    for (auto _ : state) {
        // The image is cleared before each pass, and the painter made after it ends at the end of
        // the pass, so each fill happens with no painter active.
        image.fill(Qt::white);
        QPainter painter(&image);
        surface.paint(painter);
    }
}
BENCHMARK(BM_PaintLayout)->Arg(200)->Unit(benchmark::kMillisecond);

// A 1 MB placeable WMF as clip art is made: filled polygons and outlines of
// a few dozen points in changing pens and brushes, now and then an ellipse,
// a rectangle and a word of text.
QByteArray megabyteMetafile()
{
    using namespace metafiles;
    WmfBuilder wmf(QRect(0, 0, 8000, 6000), 1000, 16);
    wmf.record(kSetMapMode, {8}).record(kSetWindowOrg, {0, 0}).record(kSetWindowExt, {6000, 8000});
    // Stops at the first pass that takes the records to 1 MiB or more, so the result can run a
    // little over; the counters of BM_PlayMetafile report the real size.
    for (int i = 0; wmf.recordBytes() < 1024 * 1024; ++i) {
        QByteArray brush = words({0});
        // The brush colour is i times a constant, kept to its low 24 bits, so it changes from
        // shape to shape.
        put32(brush, (i * 2654435761u) & 0xFFFFFF);
        put16(brush, 0);
        wmf.record(kCreateBrush, brush).record(kSelectObject, {0});
        wmf.record(kCreatePen, words({0, 1 + i % 3, 0}) + longs({(i * 40503u) & 0xFFFFFF})).record(kSelectObject, {1});
        // x stays in 0 to 7599 and y in 0 to 5599; the polygon adds at most 399 and 379, so its
        // farthest point is 7998, 5978, inside the 8000 x 6000 frame.
        const int x = (i * 37) % 7600, y = (i * 53) % 5600;
        QByteArray polygon = words({24});
        for (int p = 0; p < 24; ++p)
            polygon += words({x + (p * 71) % 400, y + (p * 37) % 380});
        wmf.record(kPolygon, polygon);
        QByteArray polyline = words({16});
        for (int p = 0; p < 16; ++p)
            polyline += words({x + p * 25, y + (p % 2) * 60});
        wmf.record(kPolyline, polyline);
        // Every eighth shape also gets an ellipse, a rectangle and a word of text: for i = 0 the
        // ellipse spans 100 to 400 on both axes.
        if (i % 8 == 0) {
            wmf.record(kEllipse, {y + 400, x + 400, y + 100, x + 100});
            wmf.rectangle(x, y, x + 300, y + 200);
            wmf.record(kTextOut, words({6}) + QByteArray("Sample") + words({y + 10, x + 10}));
        }
        // Deleting objects 0 and 1 frees both slots, so the next pass's brush and pen again take
        // slots 0 and 1 and the object table never grows.
        wmf.record(kDeleteObject, {0}).record(kDeleteObject, {1});
    }
    return wmf.finish();
}

void BM_PlayMetafile(benchmark::State& state)
{
    // The metafile is built and parsed once, outside the loop, so only the playing into the image
    // is timed.
    const platform::Picture picture = platform::Picture::fromMetafile(megabyteMetafile());
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.draw(painter, QRectF(0, 0, 800, 600));
    }
    state.counters["MB"] = static_cast<double>(picture.bytes().size()) / 1048576.0;
    state.counters["records"] = picture.metafile().recordCount();
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMillisecond);

}  // namespace
