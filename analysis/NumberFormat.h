#pragma once

#include <string>

namespace kvx::analysis {

// The shortest text that reads back as exactly `value`, with a "." whatever
// the locale ("1e-07", "23110", "0.15"); empty for NaN and infinities.
std::string ExactNumberText(double value);

}  // namespace kvx::analysis
