#include "run/Program.h"

#include "panel/MeasurementSetup.h"

namespace kvx::run {

Program::Program(const ProgramContext& context)
    : dialogs_(context.dialogs),
      fileTimes_{context.clock, context.programFile ? *context.programFile : runningProgramFile_},
      lcrTimer_(seams::QueuedTimer(context.clock.createTimer(), handlers_)),
      stepTimer_(seams::QueuedTimer(context.clock.createTimer(), handlers_)),
      // The model is asked for only when a field is checked: the link exists by then.
      listSetupModel_(list_),
      sweepPanel_(context.dialogs, run_, [this] { return link_.state().ModelName; }),
      sweepGraph_(sweepTable_, run_),
      coordinator_(run_, sweepPanel_.fields(), listSweep_),
      link_(context.port, context.clock, *lcrTimer_, coordinator_),
      reception_(link_, context.port, coordinator_),
      instrument_(link_, coordinator_),
      panelActions_(
          {context.screen, link_, context.dialogs, *lcrTimer_, context.liveLog, fileTimes_}),
      frontPanel_(link_, instrument_, context.screen, *lcrTimer_, panelActions_),
      listRun_(list_, run_, frontPanel_.state().page, frontPanel_, link_, *stepTimer_,
               context.dialogs, listResults_, fileTimes_),
      sweepRun_({link_, sweepTable_, sweepGraph_, run_, frontPanel_.state().page, frontPanel_,
                 context.dialogs, *lcrTimer_, *stepTimer_}),
      connection_(link_, context.port, instrument_, frontPanel_, context.connectionView),
      console_(link_, context.port, context.clock),
      listSetupEditor_(
          listSetupModel_, run_, context.dialogs, context.listSetupFolder,
          [this] { return link_.state().ModelName; }, fileTimes_),
      listSweepGenerator_(listSweep_, listSetupModel_, run_, context.dialogs,
                          [this] { return link_.state().ModelName; }),
      recording_({context.clock, context.port, link_, run_, listRun_, list_, listResults_,
                  sweepRun_, sweepTable_}) {
    coordinator_.attach({frontPanel_.state(), frontPanel_, listRun_, sweepRun_});
    panelActions_.attach(frontPanel_.state(), frontPanel_.pages(), frontPanel_.cursor(),
                         frontPanel_.lastReading());
    // A tab soft key leaves the list-run controls idle.
    panelActions_.workTabHooks().listPanelDefault = [this] {
        listRun_.ListPanelState(list::ListPanelMode::Default);
    };
    lcrTimer_->setInterval(kPollIntervalAtStart);
    lcrTimer_->onTimeout = [this] { pollTick(); };
    stepTimer_->setInterval(kStepInterval);
    stepTimer_->setSingleShot(true);
    // One step timer for both engines: it serves the one RunState names.
    stepTimer_->onTimeout = [this] {
        if (run_.sweepEngineActive()) {
            sweepRun_.StepTimerTimer();
        } else {
            listRun_.stepTimerTick();
        }
    };
    // "Default" of the list tab puts the sweep tab in its idle state too.
    listRun_.sweepPanelDefault = [this] { sweepRun_.SetSweepState(sweep::SweepState::Default); };
    // The line's loss ends either run as "Terminate" does.
    offLine_ = connection_.wentOffLine.subscribe([this] {
        sweepRun_.instrumentOffLine();
        listRun_.lineLost();
    });
}

measure::PollQuery Program::pollQuery() const {
    switch (link_.state().NextPoll) {
        case 2:
            return measure::PollQuery::Monitor1;
        case 3:
            return measure::PollQuery::Monitor2;
        default:
            return frontPanel_.state().page == session::Page::BinMeas
                       ? measure::PollQuery::Fetch
                       : measure::PollQuery::Impedance;
    }
}

void Program::pollTick() {
    const session::Page page = frontPanel_.state().page;
    if (page == session::Page::MeasDisplay || page == session::Page::EnlargeDisplay ||
        page == session::Page::BinMeas) {
        if (link_.pollWhenIdle(pollQuery())) return;
        if (link_.pollOverdue()) {
            // A second poll lost in a row: the instrument is silent, and the
            // reading in view is no longer current.
            if (link_.abandonOverduePoll() > 1) frontPanel_.clearReadings();
            link_.pollWhenIdle(pollQuery());
            return;
        }
    }
    const bool tabOfARun = page == session::Page::ListMeas || page == session::Page::ListSetup ||
                           page == session::Page::SweepGraph;
    if (tabOfARun || run_.listRunActive() || run_.sweepRunActive()) {
        link_.SendCommand(std::string(measure::PollQueryLine(pollQuery())));
    }
}

shell::OpenPanels Program::openPanels() const {
    shell::OpenPanels panels;
    panels.settings = connection_.settingsOpen();
    panels.listSweep = listSweepGenerator_.isOpen();
    panels.nominal = listSetupEditor_.nominalPanelOpen();
    panels.copyStep = listSetupEditor_.copyPanelOpen();
    panels.sweepParameter = sweepPanel_.isOpen();
    panels.sweepParameterPage = static_cast<int>(sweepPanel_.page());
    return panels;
}

shell::TabChangeOutcome Program::changeTab(int newTab) {
    shell::TabChangeOutcome outcome = shell::GuardTabChange(newTab, openPanels(), run_, dialogs_);
    if (!outcome.returnToTab && outcome.newPage) frontPanel_.state().page.set(*outcome.newPage);
    return outcome;
}

void Program::requestMainView() {
    if (run_.entryErrorPending) return;
    showingMainView.notify();
    handlers_.run([this] { returnToMainView(); });
}

void Program::returnToMainView() {
    frontPanel_.state().page.set(session::Page::MeasDisplay);
    // A panel that went dark meanwhile has nothing to restore.
    if (link_.state().PowerOn) panelActions_.setup().SwapMainViewSettings();
}

void Program::quit() {
    panelActions_.EndLog();
    link_.quit();
}

// The port outlives the program: Reception and Connection unsubscribe as they go.
Program::~Program() = default;

}  // namespace kvx::run
