// Times the list run against its goals: one answer handled end to end
// (parse, row, judgement, advance) with 100,000 rows in the grid at most
// 1 ms of CPU; at most 160 bytes per result row; 100,000 result rows
// written in at most 1 s.
#include "list/ListResultFile.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>

namespace {

using namespace kvx;

struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

constexpr int kRows = 100'000;

list::ListResultRow measuredRow(int n) {
    list::ListResultRow row;
    row.loop = n / 1000 + 1;
    row.step = static_cast<std::int16_t>(n % 1000 + 1);
    row.function = measure::Function::CsRs;
    row.monitor1 = 4;
    row.monitor2 = 0;
    row.frequency.assign("1.000");
    row.level.assign("1.00");
    return row;
}

void fill(list::ListResultModel& results) {
    for (int n = 0; n < kRows; ++n) {
        results.startRow(n, measuredRow(n));
        results.setReadings(n, {" 100.000 nF", " 1.64155  ohm", " 0.8462  V", ""},
                            {list::Verdict::Pass, list::Verdict::High});
    }
}

// The answer to the step's poll arrives, is taken into its row, judged, and
// the run moves on to the next step (which the step timer then sends).
void BM_AnswerEndToEnd(benchmark::State& state) {
    seams::VirtualClock clock;
    sim::SimulatedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program({clock, port, dialogs, screen, view, {}, {}});
    program.connection().ok(2, 4);
    program.lcrTimer().setInterval(200);
    program.frontPanel().state().settings.average = 1;
    list::ListStep judged = list::DefaultListStep();
    judged.setCellText(list::ListColumn::LimitType, "Both");
    program.listTable().replace(std::vector<list::ListStep>(1000, judged));
    program.listRun().setLoopText("1000");
    program.listRun().Start();
    program.listResults().setRowCount(kRows);
    program.runState().resultRow = kRows;

    const std::string answer = "+1.00000e-07,+1.64155e+00,+0.00000e+00,+0.00000e+00\n";
    for (auto _ : state) {
        program.listRun().takeReading(answer, measure::PollQuery::Impedance);
        program.listRun().cycleComplete();
        state.PauseTiming();
        clock.runFor(10);  // the step timer sends the next step
        state.ResumeTiming();
    }
    state.counters["rows"] = program.listResults().rowCount();
}
BENCHMARK(BM_AnswerEndToEnd)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_BytesPerResultRow(benchmark::State& state) {
    for (auto _ : state) {
        list::ListResultModel results;
        fill(results);
        benchmark::DoNotOptimize(results.rows().data());
        state.counters["bytes_per_row"] =
            static_cast<double>(results.rows().capacity() * sizeof(list::ListResultRow)) / kRows;
    }
}
BENCHMARK(BM_BytesPerResultRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteResultFile(benchmark::State& state) {
    list::ListTable table;
    list::ListResultModel results;
    fill(results);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        list::WriteListResultText(buffer, table, results,
                                  {"2014/12/18", "09:05:00", "bench_ListMeasResult.txt", ""});
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_WriteResultFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
