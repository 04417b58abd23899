#include "panel/MeasurementSetup.h"

#include "panel/Comparator.h"
#include "panel/Monitors.h"

namespace kvx::panel {

void MeasurementSetup::SetFunction(int) {}
void MeasurementSetup::SetFrequencyStep(int) {}
void MeasurementSetup::SetFrequencyValue(long long) {}
bool MeasurementSetup::FrequencyIncr() { return false; }
bool MeasurementSetup::FrequencyDecl() { return false; }
void MeasurementSetup::SetLevelStep(int, const std::string&) {}
void MeasurementSetup::SetLevelValue(long long, const std::string&) {}
bool MeasurementSetup::LevelIncr() { return false; }
bool MeasurementSetup::LevelDecl() { return false; }
void MeasurementSetup::SetRange(int, const std::string&) {}
void MeasurementSetup::SetTrigger(measure::TriggerSource) {}
void MeasurementSetup::SetSpeed(measure::Speed) {}
void MeasurementSetup::SetSourceResistance(int, const std::string&) {}
void MeasurementSetup::SetBiasChoice(int) {}
void MeasurementSetup::SetBiasVoltage(int) {}
void MeasurementSetup::SetAutoLcz(bool) {}
bool MeasurementSetup::SetAlc(bool) { return false; }
void MeasurementSetup::SetDelay(int) {}
void MeasurementSetup::SetAverage(int) {}
void MeasurementSetup::LoadPowerOnSettings() {}
void MeasurementSetup::SwapMainViewSettings() {}

}  // namespace kvx::panel
