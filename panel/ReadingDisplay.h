#pragma once

#include "measure/LastReading.h"
#include "measure/PollAnswer.h"
#include "panel/PanelState.h"
#include "seams/ScreenModel.h"

#include <array>
#include <string>

namespace kvx::panel {

// Where a reading shows: MEAS DISPLAY, ENLARGE DISPLAY and BIN MEAS, in that
// order, for the primary and the secondary value.
inline const std::array<std::string, 3> kPrimaryValueFields = {
    "MeasDispFunc1ValueSta", "EnlaDispFunc1ValueSta", "BinMeasFunc1ValueSta"};
inline const std::array<std::string, 3> kPrimaryUnitPictures = {
    "MeasDispFunc1UnitIma", "EnlaDispFunc1UnitIma", "BinMeasFunc1UnitIma"};
inline const std::array<std::string, 3> kSecondaryValueFields = {
    "MeasDispFunc2ValueSta", "EnlaDispFunc2ValueSta", "BinMeasFunc2ValueSta"};
inline const std::array<std::string, 3> kSecondaryUnitPictures = {
    "MeasDispFunc2UnitIma", "EnlaDispFunc2UnitIma", "BinMeasFunc2UnitIma"};
// Monitor 1 and monitor 2 on MEAS DISPLAY and ENLARGE DISPLAY (BIN MEAS has none).
inline const std::array<std::array<std::string, 2>, 2> kMonitorValueFields = {{
    {"MeasDispMon1ValueSta", "EnlDispMon1ValueSta"},
    {"MeasDispMon2ValueSta", "EnlDispMon2ValueSta"},
}};
inline const std::array<std::array<std::string, 2>, 2> kMonitorUnitPictures = {{
    {"MeasDispMon1UnitIma", "EnlaDispMon1UnitIma"},
    {"MeasDispMon2UnitIma", "EnlaDispMon2UnitIma"},
}};
// The edits below the pages: primary, secondary, monitor 1, monitor 2 as stored.
inline const std::array<std::string, 4> kReadingEdits = {"PrimaryEdit", "SecondEdit", "Mon1Edit",
                                                         "Mon2Edit"};
// The comparator's verdict on BIN MEAS (three lines) and ENLARGE DISPLAY.
inline const std::array<std::string, 3> kBinMeasMessages = {"BinMeasMessage1", "BinMeasMessage2",
                                                            "BinMeasMessage3"};
inline const std::string kEnlargeVerdict = "EnlaPassFailLab";

// The fields of a poll answer the front panel takes: the layout of its
// function, the monitors in use (whatever the comparator does, the answer
// carries them), the comparator field by the comparator and aux state.
measure::PollAnswerLayout FrontPanelLayout(const PanelState& state);

// Puts the values of one poll answer on all three screens and the four
// edits, each with its unit picture and prefix, and keeps them in `last`:
// number texts of eight characters (monitors seven), an overflow centred,
// the secondary hidden under DCR, the comparator's verdict while it is on.
void ShowReading(seams::ScreenModel& screen, const PanelState& state,
                 const measure::PollValues& values, measure::LastReading& last);

// Takes every reading off the screens and out of `last`, as a trigger source
// that measures on demand does: value fields, verdicts and edits emptied,
// unit pictures back to the function's and monitors' plain units.
void ClearReadings(seams::ScreenModel& screen, const MeasurementSettings& settings,
                   measure::LastReading& last);

}  // namespace kvx::panel
