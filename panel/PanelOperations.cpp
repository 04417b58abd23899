/*
 * Implements PanelActions by forwarding each call to one of the panel's operation parts. The parts
 * live together in Parts and exist only after attach() supplies the panel's state, pages, cursor
 * and last reading. Until then parts() throws std::logic_error, so every accessor and forwarder
 * fails loudly instead of reaching a null pointer. Calling attach() again builds a new set of
 * parts and destroys the previous one.
 */
#include "panel/PanelOperations.h"

#include "panel/BinCount.h"
#include "panel/Comparator.h"
#include "panel/MeasurementSetup.h"
#include "panel/Monitors.h"
#include "panel/NumericEntry.h"

#include <stdexcept>

namespace kvx::panel {

struct PanelOperations::Parts {
    // Members are initialised in declaration order, not list order, so each part except entry is
    // built after the parts it is handed: comparator first, then monitors, setup, binCount and
    // liveLog, and softKeys last with references to the other six.
    Parts(const PanelContext& context, measure::LastReading& lastReading,
          const LiveLogSettings& liveLogSettings, seams::FileTimes fileTimes,
          const WorkTabHooks& hooks)
        : state(context.state),
          comparator(context),
          monitors(context, comparator),
          setup(context, monitors, comparator, lastReading),
          binCount(context),
          liveLog(context, lastReading, liveLogSettings, fileTimes),
          entry(context, setup, comparator, softKeys),
          softKeys(context, {setup, monitors, comparator, binCount, liveLog, entry}, hooks) {}

    PanelState& state;
    Comparator comparator;
    Monitors monitors;
    MeasurementSetup setup;
    BinCount binCount;
    LiveLog liveLog;
    NumericEntry entry;  // holds a reference to softKeys, used only after construction
    SoftKeys softKeys;
};

PanelOperations::PanelOperations(PanelOperationsContext context) : context_(std::move(context)) {}

PanelOperations::~PanelOperations() = default;

void PanelOperations::attach(PanelState& state, Pages& pages, Cursor& cursor,
                             measure::LastReading& lastReading) {
    // Joins the objects given at construction with those only the panel can supply.
    const PanelContext panel{
        state, context_.screen, context_.link, context_.dialogs, context_.lcrTimer, pages, cursor};
    // workTabHooks_ goes by reference, so hooks set through workTabHooks() before attach() reach
    // the soft keys.
    parts_ = std::make_unique<Parts>(panel, lastReading, context_.liveLog, context_.fileTimes,
                                     workTabHooks_);
}

PanelOperations::Parts& PanelOperations::parts() {
    if (!parts_) throw std::logic_error("the panel operations are used before attach()");
    return *parts_;
}

MeasurementSetup& PanelOperations::setup() { return parts().setup; }
Monitors& PanelOperations::monitors() { return parts().monitors; }
Comparator& PanelOperations::comparator() { return parts().comparator; }
BinCount& PanelOperations::binCount() { return parts().binCount; }
LiveLog& PanelOperations::liveLog() { return parts().liveLog; }
NumericEntry& PanelOperations::entry() { return parts().entry; }
SoftKeys& PanelOperations::softKeys() { return parts().softKeys; }

void PanelOperations::SoftKeyDispatch(int key) { parts().softKeys.SoftKeyDispatch(key); }
void PanelOperations::SetFunction(measure::Function function) {
    parts().setup.SetFunction(function);
}
void PanelOperations::SetMonitor(MonitorSlot slot, int value) {
    parts().monitors.SetMonitor(slot, value);
}
void PanelOperations::SetRange(RangeSetting range, Transmit transmit) {
    parts().setup.SetRange(range, transmit);
}
void PanelOperations::SetSourceResistance(int value, Transmit transmit) {
    parts().setup.SetSourceResistance(value, transmit);
}
void PanelOperations::ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                                    Transmit transmit) {
    parts().comparator.ShowCompValue(value, unit, field, look, transmit);
}
void PanelOperations::ShowBinCount(int code) { parts().binCount.ShowBinCount(code); }
void PanelOperations::KeypadKey(int code) { parts().entry.KeypadKey(code); }
void PanelOperations::LoadPowerOnSettings() { parts().setup.LoadPowerOnSettings(); }
void PanelOperations::LogCycleComplete() {
    // Records only while the panel's logRunning flag is set; a cycle that completes with the log
    // stopped adds nothing. EndLog below is passed on whatever the flag holds.
    if (parts().state.settings.logRunning) parts().liveLog.AppendRecord();
}
void PanelOperations::EndLog() { parts().liveLog.EndLog(); }

}  // namespace kvx::panel
