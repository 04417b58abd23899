#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::link {

// The five models of the series; they differ in their top test frequency.
// The lowest test frequency is 10 Hz for all.
struct InstrumentModel {
    std::string_view name;      // "KVX-4100", as ModelName holds it
    std::string_view reported;  // "KVX4100", as "*IDN?" may report it
    std::string_view topKHz;    // "100"
};

const std::array<InstrumentModel, 5>& InstrumentModels();
// No value for names that are not a model of the series.
std::optional<InstrumentModel> FindModel(std::string_view name);
// The model an "*IDN?" answer names in its first eight characters, either
// reported without hyphen and followed by a comma ("KVX4100,...") or as
// the model name itself ("KVX-4300..."). No value for any other answer.
std::optional<InstrumentModel> RecogniseModel(std::string_view idnAnswer);
// "  10 Hz - 300 KHz" for the KVX-4300.
std::string FrequencyRangeCaption(const InstrumentModel& model);

}  // namespace kvx::link
