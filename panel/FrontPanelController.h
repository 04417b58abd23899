#pragma once

#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Roles.h"
#include "measure/LastReading.h"
#include "panel/Cursor.h"
#include "panel/Keys.h"
#include "panel/Pages.h"
#include "panel/PanelActions.h"
#include "panel/PanelState.h"
#include "seams/Clock.h"
#include "seams/Notifier.h"
#include "seams/ScreenModel.h"
#include "session/RunSettings.h"

#include <array>
#include <vector>

namespace kvx::panel {

// The virtual front panel's logic: it owns the panel's state, takes the key
// presses, writes the mirrored screens into the screen model and measures
// while a front-panel page is shown. No widget: the Main View tab renders the
// screen model and forwards its clicks here.
class FrontPanelController final : public link::ReadingSink,
                                   public link::PowerSequence,
                                   public session::RunSettingsSource {
  public:
    FrontPanelController(link::Link& link, link::Instrument& instrument, seams::ScreenModel& screen,
                         seams::Timer& lcrTimer, PanelActions& actions);

    PanelState& state() { return state_; }
    const PanelState& state() const { return state_; }
    Pages& pages() { return pages_; }
    Cursor& cursor() { return cursor_; }

    // A key of the panel was pressed; keys without an action do nothing.
    void pressKey(Key key);

    // ReadingSink: the front panel measures with its own settings.
    measure::MeasurementContext measurementContext() const override;
    // Shows a complete poll answer on the three measuring screens and keeps
    // it as the last reading; false, with nothing changed, when a value
    // field is not a number.
    bool takeReading(const std::string& answer, measure::PollQuery query) override;
    // End of a cycle: the instrument's own choice of function and range is
    // read back, and a single triggered reading stops the polling.
    void cycleComplete() override;

    // PowerSequence
    void panelSwitchedOn() override;
    void panelSwitchedOff() override;

    // RunSettingsSource: the panel's settings a list run or a sweep measures with.
    session::RunSettings runSettings() const override;

    // The five texts of the latest reading, for the live log.
    const measure::LastReading& lastReading() const { return lastReading_; }
    // For the operations that take the readings off the screens.
    measure::LastReading& lastReading() { return lastReading_; }
    // The instrument stopped answering: no reading stays in view as if current.
    void clearReadings();

  private:
    // One row per key that acts.
    struct KeyRow {
        Key key;
        void (FrontPanelController::*action)();
    };
    static const std::array<KeyRow, 28> kKeyTable;

    void pressPower();
    // One triggered reading for every source but the internal one.
    void pressTrig();
    void pressMeas() { pages_.MeasKey(); }
    void pressSetup() { pages_.SetupKey(); }
    void pressEnlarge() { pages_.EnlargeKey(); }
    template <int key>
    void pressSoftKey() {
        pages_.SoftKey(key);
    }
    template <CursorDirection direction>
    void pressCursorKey() {
        cursor_.MoveCursor(direction);
    }
    template <int code>
    void pressKeypadKey() {
        actions_.KeypadKey(code);
    }
    void readBackFunction();
    void readBackRange();

    link::Link& link_;
    link::Instrument& instrument_;
    seams::ScreenModel& screen_;
    seams::Timer& lcrTimer_;
    PanelActions& actions_;
    PanelState state_;
    Cursor cursor_{state_, screen_, link_, actions_, pages_};
    Pages pages_{state_, screen_, link_, actions_, cursor_};
    measure::LastReading lastReading_;
    // The link's reports that the panel shows: the model beside the screen,
    // the key-lock indicator out when no instrument can be reached.
    std::vector<seams::Subscription> linkReports_;
};

}  // namespace kvx::panel
