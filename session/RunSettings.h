#pragma once

namespace kvx::session {

// The panel's settings that a list run or a sweep measures with beside its
// own step's or point's: averaging, trigger delay and ALC as last set, and
// the comparator and AUX switches.
struct RunSettings {
    int average = 0;
    int triggerDelayMs = 0;
    bool alc = false;
    bool comparatorOn = false;
    bool auxOn = false;
    bool operator==(const RunSettings&) const = default;
};

// Where a run reads them as it measures: the panel sets them, a run never does.
class RunSettingsSource {
  public:
    virtual ~RunSettingsSource() = default;
    virtual RunSettings runSettings() const = 0;
};

}  // namespace kvx::session
