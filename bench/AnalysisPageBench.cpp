// The Analysis page and the analyse command against their goals: the chart
// redrawn with four curves of 1000 points and rendered (at most 30 ms), and
// `kvx4000 analyse` of a 1000-point result file from start to exit (at most
// 300 ms). Measure a release build.
#include "analysis/AnalysisPageModel.h"
#include "app/AnalysisChart.h"
#include "measure/NumberText.h"
#include "measure/Units.h"
#include "sim/DeviceUnderTest.h"
#include "sim/Measurement.h"
#include "sim/ValueText.h"
#include "sweep/SweepResultFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <charconv>

namespace {

using namespace kvx;

// The electrolytic at 1000 points from 20 Hz to 100 kHz, as a run gives it.
analysis::Sweep Electrolytic1000() {
    const sim::DeviceUnderTest part = sim::DeviceUnderTest::Electrolytic();
    analysis::Sweep sweep;
    sweep.function = measure::Function::CsRs;
    for (int i = 0; i < 1000; ++i) {
        sim::Sample sample;
        sample.frequencyHz = 20.0 + i * (100e3 - 20.0) / 999.0;
        sample.impedance = part.impedance(sample.frequencyHz);
        sweep.points.push_back({sample.frequencyHz, 1.0,
                                sim::PrimaryOf(measure::Function::CsRs, sample),
                                sim::SecondaryOf(measure::Function::CsRs, sample)});
    }
    return sweep;
}

// Cs and Rs measured and fitted: four curves of 1000 points, redrawn and
// rendered into a 1000 x 600 image as the page shows them.
void BM_AnalysisChartRedraw(benchmark::State& state) {
    analysis::AnalysisPageModel model;
    model.setRun(Electrolytic1000());
    model.setFitChoice(analysis::FitChoice::D);
    model.fit();
    if (!model.hasFit()) state.SkipWithError("no fit");
    auto* chart = new QChart;
    app::AnalysisChart drawer(*chart);
    app::AnalysisChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing, true);
    view.resize(1000, 600);
    drawer.draw(model);
    QImage image(1000, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        drawer.draw(model);
        QPainter painter(&image);
        view.render(&painter);
    }
}
BENCHMARK(BM_AnalysisChartRedraw)->Unit(benchmark::kMillisecond);

// A 1000-point result file of the electrolytic as the sweep saves it.
std::string ResultFile1000() {
    sweep::SweepSetup setup;
    setup.start = 0.02;
    setup.end = 100.0;
    setup.pointCount = 1000;
    sweep::SweepResultTable table;
    table.applySchedule(setup);
    const sim::DeviceUnderTest part = sim::DeviceUnderTest::Electrolytic();
    const auto cell = [](double value, measure::UnitFamily family) {
        const std::optional<std::string> display =
            measure::ScaleReading(sim::ValueText(value, 5), measure::kMainDigits);
        return measure::ResolveUnit(family, *display, measure::UnitSlot::Main).StoredText();
    };
    for (int point = 1; point <= 1000; ++point) {
        const std::string& kHz = table.cell(point - 1, sweep::kFrequencyColumn);
        sim::Sample sample;
        std::from_chars(kHz.data(), kHz.data() + kHz.size(), sample.frequencyHz);
        sample.frequencyHz *= 1000.0;
        sample.impedance = part.impedance(sample.frequencyHz);
        table.setReading(point, 1, sweep::kPrimaryColumn,
                         cell(sim::PrimaryOf(measure::Function::CsRs, sample),
                              measure::PrimaryUnitFamily(measure::Function::CsRs)));
        table.setReading(point, 1, sweep::kSecondColumn,
                         cell(sim::SecondaryOf(measure::Function::CsRs, sample),
                              measure::SecondaryUnitFamily(measure::Function::CsRs)));
    }
    return sweep::SweepResultFileBytes(table, {"2024/03/01", "14:05:09", "/r/a.txt", ""});
}

// The program started, the file read and analysed, the outputs written, the
// program gone: wall time. Arg 1 adds "--fit auto" and the CSV.
void BM_AnalyseCommand(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a_SweepGraphResult.txt"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray::fromStdString(ResultFile1000()));
    out.close();
    QStringList arguments{QStringLiteral("analyse"), file, QStringLiteral("--json"),
                          folder.filePath(QStringLiteral("a.json"))};
    if (state.range(0) == 1) {
        arguments << QStringLiteral("--fit") << QStringLiteral("auto") << QStringLiteral("--csv")
                  << folder.filePath(QStringLiteral("a.csv"));
    }
    for (auto _ : state) {
        QProcess program;
        program.start(QStringLiteral(KVX4000_PROGRAM), arguments);
        if (!program.waitForFinished(10'000) || program.exitCode() != 0) {
            state.SkipWithError(program.readAllStandardError().constData());
            break;
        }
    }
    state.SetLabel(state.range(0) == 1 ? "fit auto, CSV and JSON" : "JSON");
}
BENCHMARK(BM_AnalyseCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
