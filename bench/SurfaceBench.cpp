// Speed of the design surface under the mouse, with 500 objects at 150 %.
//
// Targets (this machine class: 2 shared cores, Release):
//   BM_Repaint            a full repaint of the surface                 <= 16 ms
//   BM_DragFrame          one frame of dragging 50 selected objects:
//                         the pointer move and the repaint               <= 16.7 ms (>= 60 frames a second)
//   BM_DropFifty          letting go: 50 objects moved                   <= 16.7 ms
//   BM_RubberBand         a rubber band over all 500 objects             <= 5 ms
//   BM_Zoom               zoom from 100 % to 150 % (and back, halved)    <= 20 ms
//
// Links: qp_layout (Qt Gui, Widgets), benchmark::benchmark.
#include "layout/Klines.h"
#include "layout/Klpanel.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmlabel.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

using namespace layout;

namespace {

// Objects sit in ten columns on an 80 px pitch and rows 20 px apart, so 500 make 50 rows; the last
// row ends at 10 + 49 × 20 + 18 = 1008, inside the 1020 surface height.
constexpr int kObjects = 500;

// 500 objects of the usual kinds in ten columns, at 100 %.
std::unique_ptr<TKLabelPanel> filledPanel()
{
    auto panel = std::make_unique<TKLabelPanel>();
    panel->setSurfaceSize(820, 1020);
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<TKGraphicControl> object;
        // The index modulo 5 picks the kind, so each of the five kinds appears 100 times.
        switch (i % 5) {
        case 0: {
            auto text = std::make_unique<TKPLabel>();
            text->setCaption(QStringLiteral("Text %1").arg(i));
            object = std::move(text);
            break;
        }
        case 1: {
            auto field = std::make_unique<TKPDLabel>();
            field->setDataFieldName(QStringLiteral("LNAME"));
            object = std::move(field);
            break;
        }
        case 2: object = std::make_unique<TKLabelShapes>(); break;
        case 3: object = std::make_unique<TKLineShape>(); break;
        default: {
            auto lines = std::make_unique<TKMultiLineLabel>();
            lines->setItems({QStringLiteral("First line"), QStringLiteral("Second")});
            object = std::move(lines);
            break;
        }
        }
        // The object's bounds and the rectangle given to AddObject are the same cell; for i = 123:
        // column 3 and row 12 give x = y = 10 + 240 = 250.
        object->setBounds(10 + (i % 10) * 80, 10 + (i / 10) * 20, 70, 18);
        panel->AddObject(std::move(object), QRect(10 + (i % 10) * 80, 10 + (i / 10) * 20, 70, 18));
    }
    // Positions are in 100 % coordinates, and the scale goes to 150 % only once every object is
    // added, since all benchmarks start at 150 %.
    panel->SetScale(1.5f);
    panel->surface().RefreshData();
    return panel;
}

// A move with the left button reported as held makes the panel see a drag; with leftDown false it
// is a plain hover.
void sendMove(TKBasePanel& panel, QPoint at, bool leftDown)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), panel.mapToGlobal(QPointF(at)), Qt::NoButton,
                      leftDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &event);
}

// The changed button is always the left one; the held-buttons state is left only for a press, so a
// release reports nothing held.
void sendButton(TKBasePanel& panel, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), panel.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &event);
}

// Clearing first keeps repeated calls from adding up; objects 0 to 49 are the top five rows of the
// grid.
void selectFifty(TKLabelPanel& panel)
{
    panel.handle().ClearSelection();
    for (int i = 0; i < 50; ++i)
        panel.handle().AddToSelection(panel.surface().object(i));
}

void BM_Repaint(benchmark::State& state)
{
    const auto panel = filledPanel();
    // DoNotOptimize keeps the rendered result, so the render is not dropped from the timed loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(panel->renderTo());
    state.counters["objects"] = panel->surface().count();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State& state)
{
    const auto panel = filledPanel();
    selectFifty(*panel);
    // The press lands 20, 10 inside the selection's frame so that the later moves drag it; it is
    // never released.
    const QPoint start = panel->handle().bounds().topLeft() + QPoint(20, 10);
    sendButton(*panel, QEvent::MouseButtonPress, start);
    int step = 0;
    for (auto _ : state) {
        // The offset cycles through 0 to 39 across and 0 to 29 down, so the pointer stays near the
        // start.
        sendMove(*panel, start + QPoint(step % 40, step % 30), true);
        benchmark::DoNotOptimize(panel->renderTo());
        ++step;
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

void BM_DropFifty(benchmark::State& state)
{
    const auto panel = filledPanel();
    selectFifty(*panel);
    int step = 0;
    for (auto _ : state) {
        QRect frame = panel->handle().bounds();
        // Shifts alternate between −7, −5 and +7, +5, so every second iteration brings the fifty
        // back to where they began.
        frame.translate(step % 2 ? 7 : -7, step % 2 ? 5 : -5);
        panel->handle().setBounds(frame);
        QCoreApplication::processEvents();
        ++step;
    }
}
BENCHMARK(BM_DropFifty)->Unit(benchmark::kMillisecond);

void BM_RubberBand(benchmark::State& state)
{
    const auto panel = filledPanel();
    // The band spans the whole surface, so every object falls inside it.
    const QRect all(0, 0, panel->surface().width(), panel->surface().height());
    for (auto _ : state) {
        panel->selectByRect(all, false);
        benchmark::DoNotOptimize(panel->surface().selection().size());
    }
    state.counters["selected"] = static_cast<double>(panel->surface().selection().size());
}
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMillisecond);

void BM_Zoom(benchmark::State& state)
{
    const auto panel = filledPanel();
    // Starting at 100 % means each iteration zooms in and back out; the target counts one change,
    // hence halved.
    panel->SetScale(1.0f);
    for (auto _ : state) {
        panel->SetScale(1.5f);
        panel->SetScale(1.0f);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond);

}  // namespace
