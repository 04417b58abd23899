#pragma once

#include "link/Connection.h"
#include "link/Console.h"
#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Reception.h"
#include "list/ListResults.h"
#include "list/ListRun.h"
#include "list/ListSetupEditor.h"
#include "list/ListSetupModel.h"
#include "list/ListStep.h"
#include "list/ListSweepGenerator.h"
#include "panel/FrontPanelController.h"
#include "panel/PanelOperations.h"
#include "run/RunCoordinator.h"
#include "run/RunRecording.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/FileTimes.h"
#include "seams/HandlerQueue.h"
#include "seams/Notifier.h"
#include "seams/Port.h"
#include "seams/ScreenModel.h"
#include "session/RunState.h"
#include "shell/Guards.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepParameterPanel.h"
#include "sweep/SweepResultTable.h"
#include "sweep/SweepRun.h"
#include "sweep/SweepSetup.h"

#include <memory>

namespace kvx::run {

// What the program's logic is built from.
struct ProgramContext {
    seams::Clock& clock;
    seams::Port& port;
    seams::Dialogs& dialogs;
    seams::ScreenModel& screen;
    link::ConnectionView& connectionView;
    // Where the live log writes, and its time stamps.
    panel::LiveLogSettings liveLog;
    // Where the list setup's Open and Save dialogs start.
    std::string listSetupFolder;
    // Whose time the list and sweep files record; none: the running program's.
    const seams::ProgramFile* programFile = nullptr;
};

// Every piece of the program below its widgets, built once in the order
// their references need and wired through the link's roles: the main window
// owns one and renders it. Tests build the same program without a window.
class Program {
  public:
    static constexpr int kPollIntervalAtStart = 100;
    static constexpr int kStepInterval = 10;

    explicit Program(const ProgramContext& context);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Everything that starts work with the instrument runs through this one
    // queue, one at a time: the window's key, menu and button handlers and
    // the ticks of LCRTimer and StepTimer.
    seams::HandlerQueue& handlers() { return handlers_; }
    // What every list and sweep file written records of time.
    const seams::FileTimes& fileTimes() const { return fileTimes_; }
    seams::Timer& lcrTimer() { return *lcrTimer_; }
    seams::Timer& stepTimer() { return *stepTimer_; }
    session::RunState& runState() { return run_; }
    list::ListTable& listTable() { return list_; }
    sweep::SweepParameterPanel& sweepPanel() { return sweepPanel_; }
    sweep::SweepResultTable& sweepTable() { return sweepTable_; }
    sweep::SweepGraph& sweepGraph() { return sweepGraph_; }
    sweep::ListSweepSetup& listSweepSetup() { return listSweep_; }
    link::Link& link() { return link_; }
    link::Connection& connection() { return connection_; }
    link::Console& console() { return console_; }
    panel::FrontPanelController& frontPanel() { return frontPanel_; }
    panel::PanelOperations& panelOperations() { return panelActions_; }
    sweep::SweepRun& sweepRun() { return sweepRun_; }
    list::ListRun& listRun() { return listRun_; }
    list::ListResultModel& listResults() { return listResults_; }
    list::ListSetupEditor& listSetupEditor() { return listSetupEditor_; }
    list::ListSweepGenerator& listSweepGenerator() { return listSweepGenerator_; }
    const RunCoordinator& coordinator() const { return coordinator_; }
    // Every run into the results store, once it is opened.
    RunRecording& recording() { return recording_; }

    // The panels that keep the user on their tab, as the parts behind them stand.
    shell::OpenPanels openPanels() const;
    // The user makes `newTab` active: the guard's outcome, with the panel's
    // page following the tab. The view turns back or moves the focus.
    shell::TabChangeOutcome changeTab(int newTab);

    // "Main View " of a list or sweep tab, refused while a typed value is
    // rejected: showingMainView announces it, then returnToMainView runs in turn.
    void requestMainView();
    seams::Notifier<> showingMainView;
    // The front panel on MEAS DISPLAY with its saved settings sent again,
    // polling as its trigger source says.
    void returnToMainView();
    // The program ends: a running live log gets its end line, then the link lets go.
    void quit();

  private:
    // A tick of LCRTimer: the next poll query of the cycle, sent by the
    // measuring pages once the last one is answered (or given up as lost),
    // and during runs and on the list and sweep tabs whatever the last one did.
    void pollTick();
    measure::PollQuery pollQuery() const;

    seams::Dialogs& dialogs_;
    seams::RunningProgramFile runningProgramFile_;
    seams::FileTimes fileTimes_;
    seams::HandlerQueue handlers_;
    std::unique_ptr<seams::Timer> lcrTimer_;
    std::unique_ptr<seams::Timer> stepTimer_;
    session::RunState run_;
    list::ListTable list_;
    list::ListSetupModel listSetupModel_;
    list::ListResultModel listResults_;
    sweep::SweepParameterPanel sweepPanel_;
    sweep::SweepResultTable sweepTable_;
    sweep::SweepGraph sweepGraph_;
    sweep::ListSweepSetup listSweep_;
    RunCoordinator coordinator_;
    link::Link link_;
    link::Reception reception_;
    link::Instrument instrument_;
    panel::PanelOperations panelActions_;
    panel::FrontPanelController frontPanel_;
    list::ListRun listRun_;
    sweep::SweepRun sweepRun_;
    link::Connection connection_;
    link::Console console_;
    list::ListSetupEditor listSetupEditor_;
    list::ListSweepGenerator listSweepGenerator_;
    RunRecording recording_;
    seams::Subscription offLine_;
};

}  // namespace kvx::run
