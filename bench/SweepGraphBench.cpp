// Times the sweep tab's own work: the schedule, plotting a point, a full
// redraw of eight curves with a render of the chart, and the result file.
#include "app/SweepChart.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepResultFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>

namespace {

using namespace kvx;
using namespace kvx::sweep;

// A sweep from 0.1 to 200.0 over `points` points; with `monitors`, monitor1 is 1 and monitor2 is
// kMonitorAbs, so the monitor columns take part too.
sweep::SweepSetup Setup(int points, bool monitors) {
    sweep::SweepSetup setup;
    setup.start = 0.1;
    setup.end = 200.0;
    setup.pointCount = points;
    if (monitors) {
        setup.monitor1 = 1;
        setup.monitor2 = measure::kMonitorAbs;
    }
    return setup;
}

// A table with `points` measured points in both runs of a comparison.
void Measure(sweep::SweepResultTable& table, int points) {
    // The second block is made first, so slot 2 of the comparison has rows to fill.
    table.makeSecondBlock();
    for (int slot : {1, 2}) {
        for (int p = 1; p <= points; ++p) {
            // For p = 1 and slot 1 the number is 101.01, whose text "101.010000" is cut to
            // "101.010"; the monitor texts keep six characters, "101.01". Slot 2 reads 1 higher at
            // every point.
            const std::string value = std::to_string(100.0 + p * 0.01 + slot).substr(0, 7);
            table.setReading(p, slot, sweep::kPrimaryColumn, " " + value + " nF");
            table.setReading(p, slot, sweep::kSecondColumn, " " + value + " ohm");
            table.setReading(p, slot, sweep::kMonitor1Column, " " + value.substr(0, 6) + " ohm");
            table.setReading(p, slot, sweep::kMonitor2Column, " " + value.substr(0, 6) + " pF");
        }
        // Taken once all of this slot's rows are set.
        table.storeRunCopy(slot);
    }
}

void ApplySweepSetup1000(benchmark::State& state) {
    session::RunState run;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph(table, run);
    // The same table, graph and run get the setup again each round, so every round after the first
    // re-applies it over the previous one.
    for (auto _ : state) sweep::ApplySweepSetup(Setup(1000, false), table, graph, run);
}
BENCHMARK(ApplySweepSetup1000)->Unit(benchmark::kMillisecond);

void PlotPointAt1000(benchmark::State& state) {
    session::RunState run;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph(table, run);
    sweep::ApplySweepSetup(Setup(1000, true), table, graph, run);
    Measure(table, 1000);
    // Points 1 to 999 are plotted before timing, so the timed round plots the 1000th onto nearly
    // full curves.
    for (int p = 1; p < 1000; ++p) graph.PlotPoint(p);
    QChart chart;
    // Attached before timing, so each timed plot runs with a chart listening, as on the tab.
    new kvx::app::SweepChart(graph, chart);  // owned by the chart
    // Each round adds point 1000 again: the curves hold 1000 points or more.
    for (auto _ : state) graph.PlotPoint(1000);
}
BENCHMARK(PlotPointAt1000)->Unit(benchmark::kMicrosecond);

void RedrawGraphAndRender(benchmark::State& state) {
    session::RunState run;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph(table, run);
    // Compare is on before the setup, so the redraw covers both runs: four columns in two runs,
    // the eight curves.
    graph.SetSweepGraphCompare(true);
    sweep::ApplySweepSetup(Setup(1000, true), table, graph, run);
    Measure(table, 1000);
    auto* chart = new QChart;
    new kvx::app::SweepChart(graph, *chart);  // owned by the chart
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing, false);
    view.resize(1000, 600);
    QImage image(1000, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        graph.RedrawGraph();
        // A painter for each round, ended when it goes out of scope, so each render finishes
        // inside its round.
        QPainter painter(&image);
        view.render(&painter);
    }
}
BENCHMARK(RedrawGraphAndRender)->Unit(benchmark::kMillisecond);

void ResultFile2000Rows(benchmark::State& state) {
    session::RunState run;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph(table, run);
    sweep::ApplySweepSetup(Setup(1000, true), table, graph, run);
    Measure(table, 1000);
    // Both runs of 1000 points go into the file, hence 2000 rows.
    const measure::FileHeaderFacts facts{"2024/03/01", "14:05:09", "/r/x_SweepGraphResult.txt", ""};
    for (auto _ : state) benchmark::DoNotOptimize(sweep::SweepResultFileBytes(table, facts));
}
BENCHMARK(ResultFile2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen only when no platform is chosen, so one given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
