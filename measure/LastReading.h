#pragma once

#include <string>

namespace kvx::measure {

// The texts of the latest reading, each a display text completed with its unit.
struct LastReading {
    std::string primary;
    std::string secondary;
    std::string monitor1;
    std::string monitor2;
    std::string comparator;  // the answer's comparator field as received
};

}  // namespace kvx::measure
