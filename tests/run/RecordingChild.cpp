// A program that records a list run into the results file it is given and
// is killed in the middle of it: once three rows are written it says so on
// its standard output and waits for its end, which never comes by itself.
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct NoView final : kvx::link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    using namespace kvx;
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program{{clock, port, dialogs, screen, view, {}, {}}};
    program.recording().open({{QString::fromLocal8Bit(argv[1]), std::nullopt, "S"}, "op", "1", {}});
    program.connection().ok(2, 4);
    program.listTable().replace(std::vector<list::ListStep>(20, list::DefaultListStep()));
    program.listRun().Start();
    while (program.listResults().rowCount() < 4 && !program.runState().runIdle()) {
        clock.runFor(10);
    }
    program.recording().flush();
    std::fputs("3 rows recorded\n", stdout);
    std::fflush(stdout);
    std::getchar();
    return 1;
}
