#pragma once

#include "list/ListSetupEditor.h"
#include "list/ListSetupModel.h"
#include "list/ListSweepGenerator.h"
#include "seams/FileTimes.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "session/RunState.h"
#include "sweep/SweepSetup.h"

#include <QTemporaryDir>

#include <string>
#include <utility>

namespace kvx::app {

// The logic the List Setup tab edits with, as the program owns it, for a tab
// under test: the list, its editor saving into a folder of its own, and the
// "Set List Sweep" generator, on an instrument of the model given.
struct ListSetupParts {
    explicit ListSetupParts(std::string model) : modelName(std::move(model)) {}

    QTemporaryDir dir;
    list::ListTable table;
    sweep::ListSweepSetup listSweep;
    session::RunState run;
    seams::ScriptedDialogs dialogs;
    std::string modelName;
    list::ListSetupModel model{table};
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{std::nullopt};
    list::ListSetupEditor editor{model,
                                 run,
                                 dialogs,
                                 dir.path().toStdString(),
                                 [this] { return modelName; },
                                 {clock, programFile}};
    list::ListSweepGenerator generator{listSweep, model, run, dialogs,
                                       [this] { return modelName; }};
};

}  // namespace kvx::app
