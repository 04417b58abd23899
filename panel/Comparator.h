#pragma once

#include "panel/DrawModes.h"
#include "panel/PanelContext.h"

#include <cstdint>
#include <string>

namespace kvx::panel {

// The comparator's two switches: COMP (judging) and AUX (the secondary's limits).
enum class CompSwitch { Comp, Aux };

// What EditLimitTable clears: the limit under the cursor, its bin's pair, or
// every limit of the mode in use, after a question or without one.
enum class LimitTableEdit { Delete, DeleteLine, ClearTable, ClearTableNoMessage };

// A nominal or limit mantissa (value / 100000) as BIN SETUP shows it and as
// it is sent, without the leading blank: 5 decimals below 10 in magnitude,
// one fewer per decade, none from 100000 ("0.00000", "10.0000", "-2.50000",
// "100000"); every integer digit is kept.
std::string CompValueText(std::int64_t value);

// The comparator (bin) settings: nominal, limit tables, switches, mode,
// beep, open limit and number of bins; shown on BIN SETUP with their copies
// on BIN MEAS, BIN COUNT and MEAS SETUP, and sent to the instrument.
class Comparator {
  public:
    explicit Comparator(const PanelContext& context) : context_(context) {}

    // Shows (and stores) one nominal (field 15 of MEAS SETUP, 14 of BIN
    // SETUP) or limit (4..13 lower, 19..28 upper of bins 1..9 and the 2nd
    // row); Highlight::Now draws it highlighted; Transmit::Send also sends it.
    void ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                       Transmit transmit);
    // One limit line for bin 1..10 in the current mode, written straight to
    // the port, then the line's fixed wait.
    void SendLimitPair(int bin, const std::string& unitWord);
    void SetCompSwitch(CompSwitch which, bool on);
    // Mode 1..3; with Transmit::Send the mode and every limit pair are sent.
    void SetCompMode(int mode, Transmit transmit);
    // 0 OFF, 1 PASS, 2 FAIL.
    void SetBeep(int beep);
    // Soft key 0..5 on the OPEN field; draws its own labels.
    void OpenMenu(int key);
    // 0..5 for OFF, 2, 5, 10, 20, 50 %.
    void SetOpen(int value);
    // Soft key 0..5 on the BINS field; draws its own labels.
    void BinsMenu(int key);
    // 1..9 bins in use.
    void SetBins(int count);
    // Every limit of the current mode drawn again, nothing sent: their unit
    // pictures follow the function's unit family.
    void RedrawLimits();
    void EditLimitTable(LimitTableEdit edit);

  private:
    // The nominal on the pages that show it; sent and confirmed with `send`.
    void showNominal(std::int64_t value, int unit, bool now, bool send);

    PanelContext context_;
};

}  // namespace kvx::panel
