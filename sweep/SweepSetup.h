#pragma once

#include <string>

namespace kvx::sweep {

// The sweep parameter controls of the "Sweep Graph" tab, or of the list
// sweep generator, at their start values. Texts are those the controls show.
struct SweepPanelSetup {
    int sweepKind = 0;  // 0 frequency, 1 level
    bool frequencyControlsEnabled = false;
    bool levelControlsEnabled = true;
    std::string function = "Cs-Rs";  // first item of the function list
    int levelKind = 0;
    std::string frequency = "1.00";
    std::string level = "1.00";
    std::string monitor1 = "OFF";
    std::string monitor2 = "OFF";
    std::string start = "1.00";
    std::string end = "200";  // the model's top frequency once identified
    std::string points = "10";
};

// The list sweep generator adds the limit kind and mode and the first step.
struct ListSweepSetup : SweepPanelSetup {
    int limitKind = 3;
    int limitMode = 0;
    std::string firstStep = "1";
};

}  // namespace kvx::sweep
