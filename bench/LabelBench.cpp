// Speed of the label template chooser over the delivered catalogue of label
// sheets (LBLTPL.DBF, 1,685 rows), the list narrowed by every maker.
//
// Targets (this machine class: 2 shared cores, RelWithDebInfo):
//   BM_ChooserKeystroke   one key typed in the search box: the query built
//                         and counted, the grid reset and repainted  <= 20 ms
//                         (measured: 0.9 ms wall, 0.3 ms processor)
//   BM_ChooserOpen        the chooser made, its maker list read from the
//                         catalogue, the label's template found       <= 200 ms
//                         (measured: 5.8 ms wall, 2.0 ms processor)
//
// Links: qp_labels (and what it needs), benchmark::benchmark, Qt6::Test.
#include "data/SystemTables.h"
#include "labels/LabelSetup.h"
#include "labels/TSelectLabel.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A program folder holding the delivered catalogue, for the whole run.
struct ProgramFolder {
    ProgramFolder()
    {
        qputenv("QUILLPOST_HOME", dir.path().toUtf8());
        ok = data::ensureSysdata(QStringLiteral(QP_SYSDATA_DIR));
    }
    QTemporaryDir dir;
    bool ok = false;
};

labels::LabelSetup averyLabel()
{
    labels::LabelSetup label = labels::newLabelDefaults(QStringLiteral("Bench"));
    label.templateDescription = QStringLiteral("Avery 5160 - Address Labels");
    return label;
}

void BM_ChooserKeystroke(benchmark::State& state)
{
    ProgramFolder folder;
    platform::DataTable templates;
    if (!folder.ok || !data::OpenLabelTemplateTable(templates, xbase::OpenMode::ReadOnly)) {
        state.SkipWithError("the delivered catalogue is missing");
        return;
    }
    labels::TSelectLabel chooser(templates, averyLabel());
    chooser.show();
    chooser.findChild<QComboBox*>(QStringLiteral("eManuFac"))->setCurrentText(QStringLiteral("All Manufacturers"));
    chooser.findChild<QComboBox*>(QStringLiteral("eProdType"))->setCurrentText(QStringLiteral("All"));
    auto* search = chooser.findChild<QLineEdit*>(QStringLiteral("eSearch"));
    auto* grid = chooser.findChild<platform::DbGrid*>(QStringLiteral("LabelGrid"));
    // A user typing a description and deleting it again.
    const QString typed = QStringLiteral("address labels 2");
    QStringList keystrokes;
    for (qsizetype n = 1; n <= typed.size(); ++n)
        keystrokes << typed.left(n);
    for (qsizetype n = typed.size() - 1; n >= 0; --n)
        keystrokes << typed.left(n);
    qsizetype next = 0;
    int shown = 0;
    for (auto _ : state) {
        search->setText(keystrokes[next]);
        next = (next + 1) % keystrokes.size();
        grid->viewport()->repaint();
        shown = grid->model()->rowCount();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["catalogue"] = static_cast<double>(templates.recordCount());
}
BENCHMARK(BM_ChooserKeystroke)->Unit(benchmark::kMillisecond);

void BM_ChooserOpen(benchmark::State& state)
{
    ProgramFolder folder;
    platform::DataTable templates;
    if (!folder.ok || !data::OpenLabelTemplateTable(templates, xbase::OpenMode::ReadOnly)) {
        state.SkipWithError("the delivered catalogue is missing");
        return;
    }
    for (auto _ : state) {
        labels::TSelectLabel chooser(templates, averyLabel());
        chooser.PositionLabelCombos();
        benchmark::DoNotOptimize(chooser.makers().size());
    }
}
BENCHMARK(BM_ChooserOpen)->Unit(benchmark::kMillisecond);

}  // namespace
