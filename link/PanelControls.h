#pragma once

#include <string>

namespace kvx::link {

// Controls of the virtual panel that the link itself writes.
inline const std::string kLockIndicator = "LockCompIma";
inline const std::string kModelLabel = "TypeLab";
inline const std::string kFrequencyRangeLabel = "FreqTypeLab";

}  // namespace kvx::link
