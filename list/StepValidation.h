#pragma once

#include "list/ListStep.h"

#include <string>
#include <string_view>

namespace kvx::list {

// The columns whose typed values are range-checked, in the order they are checked.
constexpr std::array<ListColumn, 6> kCheckedColumns{
    ListColumn::FreqValue,    ListColumn::LevelValue,  ListColumn::PrimaryLower,
    ListColumn::PrimaryUpper, ListColumn::SecondLower, ListColumn::SecondUpper};
// Index into kCheckedColumns; -1 for a column that is not checked.
int CheckedColumnIndex(ListColumn column);

// The verdict on a typed value x of a checked column of `step`: accepted with
// the rounded value and the decimals it is written with, or refused with the
// message that follows "Step" and the row number (it begins with a blank).
struct StepValueCheck {
    bool accepted = false;
    FixedNumber written;
    std::string message;
};
// topKHz is the connected model's top frequency as its name gives it ("20");
// empty when no model is identified, so every kHz frequency is refused.
StepValueCheck CheckStepValue(const ListStep& step, ListColumn column, double x,
                              std::string_view topKHz);

}  // namespace kvx::list
