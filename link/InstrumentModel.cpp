/*
 * Holds the table of the five models and matches names and "*IDN?" answers against it. Lookups
 * return copies of the table entries, and no value when nothing matches.
 */
#include "link/InstrumentModel.h"

namespace kvx::link {

const std::array<InstrumentModel, 5>& InstrumentModels() {
    static const std::array<InstrumentModel, 5> kModels = {{
        {"KVX-4002", "KVX4002", "2"},
        {"KVX-4020", "KVX4020", "20"},
        {"KVX-4100", "KVX4100", "100"},
        {"KVX-4200", "KVX4200", "200"},
        {"KVX-4300", "KVX4300", "300"},
    }};
    return kModels;
}

std::optional<InstrumentModel> FindModel(std::string_view name) {
    for (const InstrumentModel& model : InstrumentModels()) {
        if (model.name == name) return model;
    }
    return std::nullopt;
}

std::optional<InstrumentModel> RecogniseModel(std::string_view idnAnswer) {
    // Example: "KVX4100,SN1" gives the head "KVX4100," with a comma at index 7 and matches by the
    // reported form; "KVX-4300,..." has no comma there and is matched by its full name. An answer
    // shorter than eight characters goes to FindModel as it is, so a bare "KVX4100" is not
    // recognised.
    const std::string_view head = idnAnswer.substr(0, 8);
    if (head.size() == 8 && head[7] == ',') {
        for (const InstrumentModel& model : InstrumentModels()) {
            if (model.reported == head.substr(0, 7)) return model;
        }
        return std::nullopt;
    }
    return FindModel(head);
}

std::string FrequencyRangeCaption(const InstrumentModel& model) {
    return "  10 Hz - " + std::string(model.topKHz) + " KHz";
}

}  // namespace kvx::link
