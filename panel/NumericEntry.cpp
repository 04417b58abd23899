#include "panel/NumericEntry.h"

#include "panel/Comparator.h"
#include "panel/MeasurementSetup.h"
#include "panel/SoftKeys.h"

namespace kvx::panel {

void NumericEntry::KeypadKey(int) {}
void NumericEntry::CommitEntry() {}

}  // namespace kvx::panel
