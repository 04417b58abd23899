#pragma once

#include "seams/Dialogs.h"
#include "seams/Notifier.h"
#include "session/RunState.h"
#include "sweep/SweepFieldChecks.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepSetup.h"

#include <functional>
#include <optional>
#include <string>

namespace kvx::sweep {

// The six checked edits of the "Sweep Parameter" page.
enum class SweepEdit { Start, End, Points, FixedFrequency, FixedLevel, Nominal };

// Where the focus goes after a failed check.
enum class SweepFocus {
    None,
    StartEdit,
    EndEdit,
    PointEdit,
    FreqEdit,
    LevelEdit,
    NomEdit,
    TypeGroup,  // reveals the fixed frequency and level
    Mon1Box,    // reveals the nominal
};

enum class PanelPage { SweepParameter = 0, GraphParameter = 1 };

// The logic of SweepGraphParaPanel's "Sweep Parameter" page: the fields, the
// handlers of its controls, the checks with their warnings, Ok and Cancel.
class SweepParameterPanel {
  public:
    SweepParameterPanel(seams::Dialogs& dialogs, session::RunState& run,
                        std::function<std::string()> modelName);

    SweepFields& fields() { return fields_; }
    const SweepFields& fields() const { return fields_; }

    bool isOpen() const { return open_; }
    PanelPage page() const { return page_; }
    // "Sweep Parameter" and "Graph Parameter" open the panel on their page.
    void open(PanelPage page);
    // The panel closed (Ok or Cancel), before anything Ok goes on to do.
    seams::Notifier<> closed;

    // The text of one edit, as typed or set.
    void setText(SweepEdit edit, std::string text);
    void nominalUnitChanged(int index) { fields_.nominalUnit = index; }
    void spacingChanged(Spacing spacing) { fields_.spacing = spacing; }

    // The leave-field check (sets or clears EntryErrorPending) or the
    // Enter-key check of one edit; a failure shows its warning. True when passed.
    bool checkField(SweepEdit edit, CheckTrigger trigger);

    struct OkOutcome {
        std::optional<SweepSetup> apply;  // the panel closed: apply this setup
        SweepFocus focus = SweepFocus::None;
    };
    // "Ok" on the page the panel shows: on "Sweep Parameter" the checks and,
    // all passed, the setup applied to the table and the graph; on "Graph
    // Parameter" the panel closes and the graph takes its limits. Where the
    // focus goes after a failed check.
    SweepFocus ok(SweepResultTable& table, SweepGraph& graph);
    // "Ok" on the "Sweep Parameter" page: nothing while an entry error is
    // pending; then the six checks in order; all passed closes the panel.
    OkOutcome okSweepParameter();
    // "Ok" on the "Graph Parameter" page closes the panel without checks.
    void okGraphParameter();
    // Closes without checks; the fields keep their texts.
    void cancel();

    void typeChanged(SweepType type);
    void levelTypeChanged(LevelType type);
    void functionChanged(measure::Function function);
    void monitorChanged(int which, int monitor);

    // The control the focus goes to when `edit` failed while it was hidden
    // or disabled: the one that reveals it.
    SweepFocus focusAfterFailure(SweepEdit edit) const;

  private:
    void close();
    CheckOutcome runCheck(SweepEdit edit, CheckTrigger trigger);

    seams::Dialogs& dialogs_;
    session::RunState& run_;
    std::function<std::string()> modelName_;
    SweepFields fields_;
    bool open_ = false;
    PanelPage page_ = PanelPage::SweepParameter;
};

}  // namespace kvx::sweep
