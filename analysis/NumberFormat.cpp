/*
 * Formats a double with std::to_chars, whose shortest round-trip form does not depend on the
 * locale.
 */
#include "analysis/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace kvx::analysis {

std::string ExactNumberText(double value) {
    if (!std::isfinite(value)) return {};
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace kvx::analysis
