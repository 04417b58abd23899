#include "panel/Monitors.h"

#include "panel/Comparator.h"

namespace kvx::panel {

void Monitors::SetMonitor(const std::string&, int) {}
void Monitors::MonitorMenu(int) {}

}  // namespace kvx::panel
