// Times the work one reading costs on its way to the screens: the value
// texts of a poll answer turned into display texts, their unit pictures
// resolved, and the pictures fetched; and a whole answer from the port's
// notification to the screen model written. The fastest poll interval is
// 100 ms; a reading should cost a tiny fraction of it.
#include "app/FrontPanel.h"
#include "app/ScreenRenderer.h"
#include "images/PictureStore.h"
#include "measure/NumberText.h"
#include "measure/Units.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <utility>

namespace {

void BM_ScaleReading(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kvx::measure::ScaleReading("+1.23456e-09", kvx::measure::kMainDigits));
        benchmark::DoNotOptimize(
            kvx::measure::ScaleReading("+4.70000e+03", kvx::measure::kMonitorDigits));
    }
}
BENCHMARK(BM_ScaleReading);

void BM_ResolveUnit(benchmark::State& state) {
    const std::string text = *kvx::measure::ScaleReading("+8.20000e-16", kvx::measure::kMainDigits);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvx::measure::ResolveUnit(kvx::measure::UnitFamily::Capacitance,
                                                           text, kvx::measure::UnitSlot::Main));
    }
}
BENCHMARK(BM_ResolveUnit);

// A cached picture, as every reading after the first asks for it.
void BM_CachedPicture(benchmark::State& state) {
    QTemporaryDir empty;
    kvx::images::PictureStore store(empty.path());
    store.picture("FuncUnitC_pF.bmp");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.picture("FuncUnitC_pF.bmp"));
    }
}
BENCHMARK(BM_CachedPicture);

// A line whose answer is already waiting when the notification comes.
class WaitingAnswerPort final : public kvx::seams::Port {
  public:
    std::string waiting;

    bool open(int, std::string&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int number() const override { return 1; }
    void setBaudRate(int) override {}
    int baudRate() const override { return 115200; }
    void write(std::string_view) override {}
    std::string readAll() override { return std::exchange(waiting, {}); }
    int waitingCount() override { return static_cast<int>(waiting.size()); }
    std::string deviceName(int) const override { return {}; }
    bool lineLost() override { return false; }

  private:
    bool open_ = false;
};

struct NoView final : kvx::link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

// The front panel on MEAS DISPLAY, comparator and aux on, both monitors in
// use, its last poll "FETC:IMP?" outstanding. Two answers in turn, so every
// field changes each time.
struct MeasuringPanel {
    MeasuringPanel() {
        std::string error;
        port.open(1, error);
        program.link().setBaudCode(5);
        kvx::panel::PanelState& panel = program.frontPanel().state();
        panel.page.set(kvx::session::Page::MeasDisplay);
        panel.settings.function = kvx::measure::Function::CsRs;
        panel.settings.monitor1 = 1;
        panel.settings.monitor2 = kvx::measure::kMonitorVac;
        panel.comparator.on = true;
        panel.comparator.auxOn = true;
        program.link().SendCommand("FETC:IMP?");
    }
    // The next answer arrives: the port's notification as reception gets it.
    void answer() {
        static const std::string answers[] = {
            "+1.23456e-09,+4.70000e+03,+1.50000e+05,+9.87654e-01,BIN 1  2ND IN \n",
            "+1.23457e-09,+4.70001e+03,+1.50001e+05,+9.87655e-01,OUT    2ND OUT\n"};
        port.waiting = answers[next];
        next = 1 - next;
        port.charactersReceived.notify(static_cast<int>(port.waiting.size()));
    }

    kvx::seams::VirtualClock clock;
    WaitingAnswerPort port;
    kvx::seams::ScriptedDialogs dialogs;
    kvx::seams::ScreenModel screen;
    NoView view;
    kvx::run::Program program{{clock, port, dialogs, screen, view, {}, {}}};
    std::size_t next = 0;
};

// A 67-character answer from the received-characters notification to the
// three screens and the four edits written in the screen model. Goal: at
// most 50 us CPU.
void BM_AnswerToScreenModel(benchmark::State& state) {
    MeasuringPanel measuring;
    for (auto _ : state) measuring.answer();
    if (measuring.program.frontPanel().lastReading().primary.empty()) {
        state.SkipWithError("not shown");
    }
}
BENCHMARK(BM_AnswerToScreenModel);

// The same answer rendered: the screen model's changes put on the front
// panel's widgets, then MEAS DISPLAY painted offscreen. Goal: at most 1 ms.
void BM_AnswerRenderedOffscreen(benchmark::State& state) {
    MeasuringPanel measuring;
    const kvx::app::PictureSource pictures = [](const std::string&) {
        QPixmap pixmap(32, 17);
        pixmap.fill(Qt::black);
        return pixmap;
    };
    kvx::app::FrontPanel frontPanel(pictures, nullptr);
    kvx::app::ScreenRenderer renderer(measuring.screen, frontPanel, pictures);
    auto* measDisplay = frontPanel.findChild<QWidget*>("MeasDispPan");
    if (measDisplay == nullptr) {
        state.SkipWithError("no MEAS DISPLAY");
        return;
    }
    QImage image(measDisplay->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        measuring.answer();
        measDisplay->render(&image);
    }
}
BENCHMARK(BM_AnswerRenderedOffscreen);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
