/*
 * Drives the BIN COUNT page's counter labels from the shared panel state. Code 1 turns counting on
 * and shows the stored counters. Code 2 turns counting off and blanks every label with " ---".
 * Code 5 zeroes all counters, after a yes/no question. Any other code does nothing.
 */
#include "panel/BinCount.h"

#include <string>

namespace kvx::panel {

namespace {

// Counters 0..8 belong to bins 1..9. The AUX and OUT counters follow at indexes 9 and 10, so the
// counter array needs at least eleven entries.
constexpr std::size_t kAuxCounter = 9;
constexpr std::size_t kOutCounter = 10;

std::string ResultLabel(int bin) { return "BinCountResultLab" + std::to_string(bin); }

}  // namespace

void BinCount::ShowBinCount(int code) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const auto count = [&](std::size_t counter) {
        // The leading blank matches the other label texts: a count of 42 shows as " 42".
        return " " + std::to_string(state.counting.counters[counter]);
    };
    switch (code) {
        case 1:
            screen.setText("BinCountParaLab", " ON");
            state.counting.on = true;
            for (int bin = 1; bin <= 9; ++bin) {
                screen.setText(ResultLabel(bin), count(static_cast<std::size_t>(bin - 1)));
            }
            // The AUX label is written only while aux comparison is on; otherwise it keeps the "
            // OFF" that Comparator::SetCompSwitch put there.
            if (state.comparator.auxOn) screen.setText("BinCountAuxLab", count(kAuxCounter));
            screen.setText("BinCountOutLab", count(kOutCounter));
            return;
        case 2:
            screen.setText("BinCountParaLab", " OFF");
            state.counting.on = false;
            for (int bin = 1; bin <= 9; ++bin) screen.setText(ResultLabel(bin), " ---");
            screen.setText("BinCountAuxLab", " ---");
            screen.setText("BinCountOutLab", " ---");
            return;
        case 5:
            // If the user declines, both the counters and the labels stay as they were.
            if (!context_.dialogs.askYesNo("Sure you want to reset count ? ")) return;
            state.counting.counters.fill(0);
            for (int bin = 1; bin <= 9; ++bin) screen.setText(ResultLabel(bin), " 0");
            if (state.comparator.auxOn) screen.setText("BinCountAuxLab", " 0");
            screen.setText("BinCountOutLab", " 0");
            return;
        default:
            return;
    }
}

}  // namespace kvx::panel
