/*
 * Turns front-panel key presses into handler calls through a fixed key table, and updates the
 * model label, frequency caption and lock indicator from link events. It serves the poll loop: it
 * builds the measurement context and run settings from the panel state, parses answers into shown
 * readings, and after each completed cycle reads back the auto-chosen function and range and ends
 * a pending single trigger. The power handlers set the lock indicator, screens, page and readings
 * for on or off.
 */
#include "panel/FrontPanelController.h"

#include "link/Commands.h"
#include "measure/Vocabulary.h"
#include "panel/ReadingDisplay.h"
#include "panel/Screens.h"

namespace kvx::panel {

// Keypad codes are 1..9 for the digits, 10 for 0, 11 dot, 12 sign, 13 ESC and 15 ENTER. Keys
// without a row here are ignored by pressKey.
const std::array<FrontPanelController::KeyRow, 28> FrontPanelController::kKeyTable = {{
    {Key::Power, &FrontPanelController::pressPower},
    {Key::Trig, &FrontPanelController::pressTrig},
    {Key::Meas, &FrontPanelController::pressMeas},
    {Key::Setup, &FrontPanelController::pressSetup},
    {Key::Soft1, &FrontPanelController::pressSoftKey<1>},
    {Key::Soft2, &FrontPanelController::pressSoftKey<2>},
    {Key::Soft3, &FrontPanelController::pressSoftKey<3>},
    {Key::Soft4, &FrontPanelController::pressSoftKey<4>},
    {Key::Soft5, &FrontPanelController::pressSoftKey<5>},
    {Key::Soft8, &FrontPanelController::pressEnlarge},
    {Key::Up, &FrontPanelController::pressCursorKey<CursorDirection::Up>},
    {Key::Down, &FrontPanelController::pressCursorKey<CursorDirection::Down>},
    {Key::Left, &FrontPanelController::pressCursorKey<CursorDirection::Left>},
    {Key::Right, &FrontPanelController::pressCursorKey<CursorDirection::Right>},
    {Key::Digit1, &FrontPanelController::pressKeypadKey<1>},
    {Key::Digit2, &FrontPanelController::pressKeypadKey<2>},
    {Key::Digit3, &FrontPanelController::pressKeypadKey<3>},
    {Key::Digit4, &FrontPanelController::pressKeypadKey<4>},
    {Key::Digit5, &FrontPanelController::pressKeypadKey<5>},
    {Key::Digit6, &FrontPanelController::pressKeypadKey<6>},
    {Key::Digit7, &FrontPanelController::pressKeypadKey<7>},
    {Key::Digit8, &FrontPanelController::pressKeypadKey<8>},
    {Key::Digit9, &FrontPanelController::pressKeypadKey<9>},
    {Key::Digit0, &FrontPanelController::pressKeypadKey<10>},
    {Key::Dot, &FrontPanelController::pressKeypadKey<11>},
    {Key::Sign, &FrontPanelController::pressKeypadKey<12>},
    {Key::Esc, &FrontPanelController::pressKeypadKey<13>},
    {Key::Enter, &FrontPanelController::pressKeypadKey<15>},
}};

FrontPanelController::FrontPanelController(link::Link& link, link::Instrument& instrument,
                                           seams::ScreenModel& screen, seams::Timer& lcrTimer,
                                           PanelActions& actions)
    : link_(link),
      instrument_(instrument),
      screen_(screen),
      lcrTimer_(lcrTimer),
      actions_(actions) {
    // Each subscription handle is kept in linkReports_ alongside the controller.
    link::LinkEvents& events = link_.events();
    // Going off line or failing identification both hide the lock indicator.
    const auto lockOff = [this] { screen_.setVisible(kLockIndicator, false); };
    linkReports_.push_back(events.offLine.subscribe(lockOff));
    linkReports_.push_back(events.identificationFailed.subscribe(lockOff));
    linkReports_.push_back(
        events.modelRecognised.subscribe([this](const link::InstrumentModel& model) {
            screen_.setText(kModelLabel, std::string(model.name));
        }));
    linkReports_.push_back(events.identified.subscribe([this](const link::InstrumentModel& model) {
        // A recognised model sets the model label; an identified model sets the frequency-range
        // caption.
        screen_.setText(kFrequencyRangeLabel, link::FrequencyRangeCaption(model));
    }));
}

void FrontPanelController::pressKey(Key key) {
    // The first row matching the key is run; an unlisted key does nothing.
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key) {
            (this->*row.action)();
            return;
        }
    }
}

void FrontPanelController::pressPower() { instrument_.pressPower(*this); }

void FrontPanelController::pressTrig() {
    // TRIG is ignored while the instrument is off or a numeric entry is open.
    if (!link_.state().PowerOn || state_.entry.inProgress) return;
    switch (state_.settings.triggerSource) {
        case measure::TriggerSource::Internal:
            // Under the internal source nothing is sent and polling is not started; the return
            // also skips the settle delay.
            return;
        case measure::TriggerSource::Manual:
        case measure::TriggerSource::External:
            // The instrument takes "TRIG" on the bus source only.
            link_.SendCommand(link::commands::TriggerSource(measure::TriggerSource::Bus).command);
            link_.SendCommand(link::commands::kTrigger);
            // The user's own source is restored after the trigger, so the bus source lasts for
            // this one trigger only.
            link_.SendCommand(link::commands::TriggerSource(state_.settings.triggerSource).command);
            break;
        case measure::TriggerSource::Bus:
            link_.SendCommand(link::commands::kTrigger);
            break;
    }
    link_.SettleDelay();
    // The end of the first complete cycle stops polling again.
    state_.readings.singleTriggerPending = true;
    link_.setNextPoll(1);
    link_.startPolling();
}

measure::MeasurementContext FrontPanelController::measurementContext() const {
    const MeasurementSettings& settings = state_.settings;
    const bool dcr = settings.function == measure::Function::Dcr;
    measure::MeasurementContext context;
    context.function = settings.function;
    context.frequencyCentiHz = settings.frequency;
    context.speed = settings.speed;
    context.average = settings.average;
    context.triggerDelayMs = settings.triggerDelay;
    context.alc = settings.alc;
    context.comparatorOn = state_.comparator.on;
    context.auxOn = state_.comparator.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {settings.monitor1 != measure::kMonitorOff,
                         settings.monitor2 != measure::kMonitorOff};
    // BIN MEAS asks for "FETC?" alone: it shows no monitors.
    context.monitorsFollowFetch = !dcr && state_.page != Page::BinMeas;
    // This is true only with the cursor on a NOMINAL field: 15 on MEAS SETUP or 14 on BIN SETUP.
    // The page is checked as well because field numbers repeat across pages.
    context.dcrNominalFieldLive =
        (state_.page == Page::MeasSetup &&
         state_.navigation.cursorField == measSetupField::kNominal) ||
        (state_.page == Page::BinSetup && state_.navigation.cursorField == binSetupField::kNominal);
    context.oddLengthAnswers = measure::OddLengthAnswer::CutOrDiscard;
    return context;
}

session::RunSettings FrontPanelController::runSettings() const {
    // A subset of the same settings that measurementContext copies.
    return {.average = state_.settings.average,
            .triggerDelayMs = state_.settings.triggerDelay,
            .alc = state_.settings.alc,
            .comparatorOn = state_.comparator.on,
            .auxOn = state_.comparator.auxOn};
}

bool FrontPanelController::takeReading(const std::string& answer, measure::PollQuery query) {
    const std::optional<measure::PollValues> values =
        measure::ParsePollAnswer(answer, query, FrontPanelLayout(state_));
    // An answer that cannot be parsed changes nothing on screen, and the caller learns this from
    // the false result.
    if (!values) return false;
    ShowReading(screen_, state_, *values, lastReading_);
    return true;
}

void FrontPanelController::clearReadings() {
    ClearReadings(screen_, state_.settings, lastReading_);
}

// Steps run in this order: the log's cycle end, the auto-LCZ function read-back, the auto-range
// read-back, and finally the end of a single trigger.
void FrontPanelController::cycleComplete() {
    actions_.LogCycleComplete();
    if (state_.settings.autoLcz) readBackFunction();
    const RangeSetting range = state_.settings.range;
    // The range is read back only on the two pages that show it live, and only when auto range
    // holds a number from 0 to 8.
    if ((state_.page == Page::MeasDisplay || state_.page == Page::BinMeas) &&
        range.mode == RangeMode::Auto && range.number >= 0 && range.number <= 8) {
        readBackRange();
    }
    if (state_.readings.singleTriggerPending) {
        state_.readings.singleTriggerPending = false;
        lcrTimer_.stop();
    }
}

void FrontPanelController::readBackFunction() {
    const std::optional<measure::Function> function = link_.readBackFunction();
    // Without an answer the settings keep their current function.
    if (!function) return;
    state_.settings.function = *function;
    state_.setup.autoLczFunction = *function;
    actions_.SetFunction(*function);
}

void FrontPanelController::readBackRange() {
    // The DCR flag is passed because the read-back depends on the function.
    const std::optional<int> digit =
        link_.readBackRange(state_.settings.function == measure::Function::Dcr);
    if (!digit) return;
    state_.settings.range = {RangeMode::Auto, *digit};
    // For example, digit 3 gives " [3]  AUTO".
    const std::string text = " [" + std::to_string(*digit) + "]" + "  AUTO";
    // If the first range field already shows this text, the fields are not rewritten.
    if (screen_.control(kRangeFields[0]).text == text) return;
    for (const std::string& field : kRangeFields) screen_.setText(field, text);
}

void FrontPanelController::panelSwitchedOn() {
    screen_.setVisible(kLockIndicator, true);
    ShowOnlyScreen(screen_, kScreenPanels[0]);
    // The power-on settings are loaded before the page is set and sent, so SwitchPage sends the
    // loaded values.
    actions_.LoadPowerOnSettings();
    state_.page.set(Page::MeasDisplay);
    ShowPowerState(screen_, true);
    pages_.SwitchPage(Transmit::Send);
}

void FrontPanelController::panelSwitchedOff() {
    // An open entry would keep MEAS, SETUP and TRIG locked after the next POWER on.
    CancelEntry(state_, screen_);
    actions_.EndLog();
    screen_.setVisible(kLockIndicator, false);
    ShowOnlyScreen(screen_, "");
    state_.page.set(Page::Off);
    ShowPowerState(screen_, false);
    ClearReadings(screen_);
}

}  // namespace kvx::panel
