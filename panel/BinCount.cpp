#include "panel/BinCount.h"

namespace kvx::panel {

void BinCount::ShowBinCount(int) {}

}  // namespace kvx::panel
