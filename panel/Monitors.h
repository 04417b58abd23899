#pragma once

#include "panel/PanelActions.h"
#include "panel/PanelContext.h"

#include <string>

namespace kvx::panel {

class Comparator;

// The two monitor parameters of MEAS SETUP (MON 1, MON 2): their soft-key
// menu and the operation that sets one on the instrument and arranges its
// label or picture on MEAS SETUP, MEAS DISPLAY and ENLARGE DISPLAY.
class Monitors {
  public:
    Monitors(const PanelContext& context, Comparator& comparator)
        : context_(context), comparator_(comparator) {}

    // Value 0..14 (MonitorParam); always sends.
    void SetMonitor(MonitorSlot slot, int value);
    // Soft key 0..5 on MEAS SETUP field 13 (MON 1) or 14 (MON 2); draws its own labels.
    void MonitorMenu(int key);

  private:
    PanelContext context_;
    Comparator& comparator_;
};

}  // namespace kvx::panel
