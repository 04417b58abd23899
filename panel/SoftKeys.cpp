#include "panel/SoftKeys.h"

#include "panel/BinCount.h"
#include "panel/Comparator.h"
#include "panel/LiveLog.h"
#include "panel/MeasurementSetup.h"
#include "panel/Monitors.h"
#include "panel/NumericEntry.h"

namespace kvx::panel {

void SoftKeys::SoftKeyDispatch(int) {}
void SoftKeys::FunctionMenu(int) {}

}  // namespace kvx::panel
