// Times the list setup table on 1000 steps: each table operation should take
// well under 1 ms of logic, reading plus writing the list file at most 10 ms,
// opening a file into the visible grid (first paint included) at most 50 ms,
// and repainting the visible grid at most 5 ms; generating a sweep of 999 steps
// into a one-step table at most 5 ms.
#include "app/ListSetupTab.h"
#include "list/ListSetupFile.h"
#include "list/ListSweepGenerator.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPixmap>
#include <QTableView>

namespace {

using namespace kvx;
using list::ListColumn;

// 1000 steps of mixed content, some with a nominal.
std::vector<list::ListStep> fullSteps() {
    std::vector<list::ListStep> steps(1000, list::DefaultListStep());
    // i takes 0, 3, …, 999: 334 of the 1000 steps are changed, including the first and the last.
    for (std::size_t i = 0; i < steps.size(); i += 3) {
        steps[i].setCellText(list::ListColumn::Function, "Ls-Rs");
        steps[i].setCellText(list::ListColumn::LimitType, "Both");
        steps[i].setCellText(list::ListColumn::SecondUnit, " ohm");
        steps[i].setCellText(list::ListColumn::SecondLower, "-12.3456");
        steps[i].setCellText(list::ListColumn::Monitor2, "REL");
        steps[i].nominalTimes10k = 47000;
    }
    return steps;
}

const std::string& fileText() {
    // The text is built on the first call and reused afterwards, so that first call alone pays for
    // generating it.
    static const std::string text = [] {
        list::ListTable table;
        table.replace(fullSteps());
        return list::ListSetupText(table, {"2014/12/18", "09:05:00", "bench_ListSetup.txt", ""});
    }();
    return text;
}

list::ListReadResult readFile() {
    // Each read copies the text into a fresh buffer, and that copy is part of the timed work.
    QByteArray bytes = QByteArray::fromStdString(fileText());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return list::ReadListSetup(buffer, "bench_ListSetup.txt");
}

// One operation on a model over a table of `steps`, set up afresh each time.
template <typename Operation>
void timeOperation(benchmark::State& state, std::size_t steps, Operation operation) {
    std::vector<list::ListStep> start = fullSteps();
    // Truncating keeps the leading steps; a size of 1 keeps step 0, which is one of the changed
    // steps.
    start.resize(steps);
    for (auto _ : state) {
        // Building the table and the model is paused out, so only the operation is timed; each
        // iteration starts again from the same `start`.
        state.PauseTiming();
        list::ListTable table;
        table.replace(start);
        list::ListSetupModel model(table);
        state.ResumeTiming();
        operation(model);
        // Reading the step count keeps the operation's effect observable to the optimiser.
        benchmark::DoNotOptimize(table.stepCount());
    }
}

void BM_New(benchmark::State& state) {
    timeOperation(state, 1000, [](list::ListSetupModel& m) { m.resetTable(); });
}
BENCHMARK(BM_New);

void BM_OpenIntoModel(benchmark::State& state) {
    const std::vector<list::ListStep> read = fullSteps();
    std::vector<list::ListStep> steps;
    timeOperation(state, 1000, [&](list::ListSetupModel& m) {
        // The copy is paused out, so only the move into the model is timed; the moved-from vector
        // is refilled on the next call.
        state.PauseTiming();
        steps = read;
        state.ResumeTiming();
        m.replaceSteps(std::move(steps));
    });
}
BENCHMARK(BM_OpenIntoModel);

void BM_AddStep100(benchmark::State& state) {
    // 900 existing steps plus 100 new ones brings the table to 1000.
    timeOperation(state, 900, [](list::ListSetupModel& m) { m.addDefaultSteps(100); });
}
BENCHMARK(BM_AddStep100);

void BM_Copy500IntoTheMiddle(benchmark::State& state) {
    // The bounds 0 and 499 span the whole 500-step table, which is copied in at position 250.
    timeOperation(state, 500, [](list::ListSetupModel& m) { m.copySteps(0, 499, 250); });
}
BENCHMARK(BM_Copy500IntoTheMiddle);

void BM_Insert(benchmark::State& state) {
    // Inserting into 999 steps at position 500 brings the table to 1000.
    timeOperation(state, 999, [](list::ListSetupModel& m) { m.insertDefaultStep(500); });
}
BENCHMARK(BM_Insert);

void BM_Delete(benchmark::State& state) {
    timeOperation(state, 1000, [](list::ListSetupModel& m) { m.removeStep(500); });
}
BENCHMARK(BM_Delete);

void BM_ReadAndWriteTheFile(benchmark::State& state) {
    for (auto _ : state) {
        list::ListTable table;
        // Reading the text and writing it back are both inside the timing.
        table.replace(readFile().steps);
        benchmark::DoNotOptimize(
            list::ListSetupText(table, {"2014/12/18", "09:05:00", "bench_ListSetup.txt", ""}));
    }
}
BENCHMARK(BM_ReadAndWriteTheFile)->Unit(benchmark::kMillisecond);

// The tab as the program shows it, its grid painted into a picture.
struct ShownTab {
    // Members are initialised in declaration order, so the editor and the generator exist before
    // the tab receives them.
    ShownTab() : tab(editor, generator, nullptr) {
        tab.resize(1102, 510);
        tab.show();
        // Processing events lets the first show and layout finish before the grid is looked up by
        // its object name.
        QApplication::processEvents();
        grid = tab.findChild<QTableView*>("ListSetupGrid");
    }
    void paint() {
        QPixmap picture(grid->size());
        // Only the grid widget is painted, into a pixmap of its size, without the rest of the tab.
        grid->render(&picture);
        benchmark::DoNotOptimize(picture);
    }
    list::ListTable table;
    sweep::ListSweepSetup listSweep;
    session::RunState run;
    seams::ScriptedDialogs dialogs;
    // The model is bound to `table`, which must be declared above it.
    list::ListSetupModel model{table};
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{std::nullopt};
    list::ListSetupEditor editor{
        model, run, dialogs, "", [] { return std::string("KVX-4300"); }, {clock, programFile}};
    // The generator receives the same model, run state and dialogs as the editor, so both work on
    // one table.
    list::ListSweepGenerator generator{listSweep, model, run, dialogs,
                                       [] { return std::string("KVX-4300"); }};
    app::ListSetupTab tab;
    QTableView* grid = nullptr;
};

void BM_OpenIntoTheVisibleGrid(benchmark::State& state) {
    ShownTab shown;
    for (auto _ : state) {
        // Each iteration reads the file, replaces all the steps and paints, matching the
        // open-into-grid goal.
        shown.tab.model().replaceSteps(readFile().steps);
        shown.paint();
    }
}
BENCHMARK(BM_OpenIntoTheVisibleGrid)->Unit(benchmark::kMillisecond);

void BM_RepaintTheVisibleGrid(benchmark::State& state) {
    ShownTab shown;
    // The grid is filled once, so only the repaint is timed.
    shown.tab.model().replaceSteps(fullSteps());
    for (auto _ : state) shown.paint();
}
BENCHMARK(BM_RepaintTheVisibleGrid)->Unit(benchmark::kMillisecond);

// "Set List Sweep" with 999 points, a limit on both parameters and a REL monitor.
list::ListSweepPlan sweepOf999() {
    sweep::ListSweepSetup fields;
    fields.start = "0.01";
    fields.end = "300";
    fields.points = "999";
    fields.function = measure::Function::CsRs;
    fields.monitor2 = measure::kMonitorRel;
    fields.limitType = 2;  // "Both"
    // The dereference requires these fields to be accepted as a plan.
    return *list::ReadListSweepPlan(fields);
}

void BM_GenerateListSweep999(benchmark::State& state) {
    const list::ListSweepPlan plan = sweepOf999();
    // The one-step table is step 0 of fullSteps, and the generator fills it from there.
    timeOperation(state, 1, [&](list::ListSetupModel& m) { list::GenerateListSweep(m, plan); });
}
BENCHMARK(BM_GenerateListSweep999)->Unit(benchmark::kMillisecond);

// The same into the shown grid, which repaints once.
void BM_GenerateListSweep999IntoTheVisibleGrid(benchmark::State& state) {
    const list::ListSweepPlan plan = sweepOf999();
    ShownTab shown;
    for (auto _ : state) {
        state.PauseTiming();
        // The reset is paused out, so each timed generation starts from a new table.
        shown.tab.model().resetTable();
        state.ResumeTiming();
        list::GenerateListSweep(shown.tab.model(), plan);
        shown.paint();
    }
}
BENCHMARK(BM_GenerateListSweep999IntoTheVisibleGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the widgets run without a display; a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication must exist before any widget is built.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
