#pragma once

#include "seams/ScreenModel.h"

#include <array>
#include <string>

namespace kvx::panel {

// The six screen pages of the instrument, in page order (MEAS DISPLAY first).
inline const std::array<std::string, 6> kScreenPanels = {
    "MeasDispPan", "MeasSetupPan", "EnlargeDispPan", "BinMeasPan", "BinSetupPan", "BinCountPan"};
inline const std::string kPowerKey = "PowerBtn";
// Lit while the panel is on: the instrument's own keys are locked.
inline const std::string kLockIndicator = "LockCompIma";
// The identified model and its frequency range, beside the screen.
inline const std::string kModelLabel = "TypeLab";
inline const std::string kFrequencyRangeLabel = "FreqTypeLab";
// The numeric entry strip below the screen: an entry is in progress exactly
// while it shows.
inline const std::string kEntryStrip = "InputValuePan";
inline const std::string kEntryEdit = "InputValueEdit";
inline const std::array<std::string, 3> kRangeFields = {"MeasDispRangeLab", "MeasSetupRangeLab",
                                                        "BinMeasRangeLab"};
// The value fields of the readings on MEAS DISPLAY, ENLARGE DISPLAY and BIN MEAS.
inline const std::array<std::string, 10> kReadingValueFields = {
    "MeasDispFunc1ValueSta", "MeasDispFunc2ValueSta", "MeasDispMon1ValueSta",
    "MeasDispMon2ValueSta",  "EnlaDispFunc1ValueSta", "EnlaDispFunc2ValueSta",
    "EnlDispMon1ValueSta",   "EnlDispMon2ValueSta",   "BinMeasFunc1ValueSta",
    "BinMeasFunc2ValueSta"};

// Shows only `visiblePanel` of the six screens; an empty name hides all.
void ShowOnlyScreen(seams::ScreenModel& screen, const std::string& visiblePanel);
// The POWER key picture and the eight soft-key caption pictures View1Ima to
// View8Ima, which are shown only while the panel is on.
void ShowPowerState(seams::ScreenModel& screen, bool on);
// Empties every reading value field that shows a reading, so none is left in
// view; fields never written keep their (empty) start state.
void ClearReadings(seams::ScreenModel& screen);

}  // namespace kvx::panel
