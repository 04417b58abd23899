#include "panel/Comparator.h"

namespace kvx::panel {

std::string CompValueText(std::int64_t) { return {}; }

void Comparator::ShowCompValue(std::int64_t, int, int, const std::string&, const std::string&) {}
void Comparator::SendLimitPair(int, const std::string&) {}
void Comparator::SetCompSwitch(const std::string&, bool) {}
void Comparator::SetCompMode(int, const std::string&) {}
void Comparator::SetBeep(int) {}
void Comparator::OpenMenu(int) {}
void Comparator::SetOpen(int) {}
void Comparator::BinsMenu(int) {}
void Comparator::SetBins(int) {}
void Comparator::EditLimitTable(const std::string&) {}

}  // namespace kvx::panel
