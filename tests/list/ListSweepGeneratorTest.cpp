/*
 * Drives ListSweepGenerator, which inserts a run of generated steps into a ListTable through a
 * ListSetupModel. The fixture wires the generator to its setup fields, the model, the run state,
 * scripted dialogs and a settable model name. It counts every change signal of the model in
 * notices. A test opens the panel with SetSweepBtnClick, edits the setup fields or calls the
 * Sweep*Change handlers, then presses Ok. Ok either shows one warning and keeps the panel open, or
 * writes the steps with one announcement and closes.
 */
#include "list/ListSweepGenerator.h"

#include "link/InstrumentModel.h"
#include "list/ListSetupFile.h"
#include "list/StepValidation.h"
#include "seams/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvx::list {
namespace {

using F = measure::Function;

using C = ListColumn;
using sweep::CheckTrigger;
using sweep::LevelType;
using sweep::SweepType;

constexpr int kRel = measure::kMonitorRel;

class ListSweepGeneratorTest : public testing::Test {
  protected:
    // Every signal that can tell a view of a change bumps notices, so a test can count how many
    // announcements one action makes.
    ListSweepGeneratorTest() {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++notices; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++notices; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++notices; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++notices; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { ++notices; });
    }

    // A table of `count` steps; step k has the nominal k and the frequency k kHz.
    void fillTable(int count) {
        std::vector<ListStep> steps;
        for (int k = 1; k <= count; ++k) {
            ListStep step = DefaultListStep();
            // Step k gets k % 200 + 1 kHz, so step 3 has 4 kHz and tables up to 1000 steps stay in
            // range.
            step.setNumber(C::FreqValue, FixedNumber{static_cast<double>(k % 200 + 1), 3});
            step.setMonitor(C::Monitor2, kRel);
            // A distinct nominal and unit index on each old step let the tests trace where the
            // step moved.
            step.nominalTimes10k = k;
            step.nominalUnitIndex = k % 4;
            steps.push_back(step);
        }
        model.replaceSteps(std::move(steps));
        // Cleared after filling, so a test counts only the announcements its own action makes.
        notices = 0;
    }

    // Rows from first to last inclusive.
    std::vector<std::string> column(C c, int first, int last) const {
        std::vector<std::string> texts;
        for (int row = first; row <= last; ++row) texts.push_back(table.cellText(c, row));
        return texts;
    }

    // Opens the panel, presses Ok and tells whether the steps were generated.
    bool ok() {
        // EXPECT rather than ASSERT: if the panel refuses to open, that is reported and Ok is
        // still pressed.
        EXPECT_TRUE(generator.SetSweepBtnClick());
        return generator.SweepOkBtnClick().generated;
    }

    sweep::ListSweepSetup& setup() { return generator.setup(); }

    ListTable table;
    // Members are constructed top to bottom. The model needs table, and the generator needs
    // fields, model, run and dialogs, so this order must be kept.
    ListSetupModel model{table};
    session::RunState run;
    seams::ScriptedDialogs dialogs;
    std::string modelName = "KVX-4200";
    sweep::ListSweepSetup fields;
    // The lambda reads modelName on each call, so setting modelName in a test takes effect at the
    // next check.
    ListSweepGenerator generator{fields, model, run, dialogs, [this] { return modelName; }};
    int notices = 0;
};

TEST_F(ListSweepGeneratorTest, InsertsTheExampleSweepInFrontOfTheDestination) {
    fillTable(3);
    setup().start = "1";
    setup().end = "100";
    setup().points = "4";
    // Destination 2 puts the new steps in rows 1 to 4, in front of the old step 2.
    setup().destination = "2";
    ASSERT_TRUE(ok());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(generator.isOpen());
    EXPECT_EQ(notices, 1);  // one announcement, not one per row

    ASSERT_EQ(table.stepCount(), 7);
    EXPECT_EQ(column(C::Step, 0, 6), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    // Four points from 1 to 100 kHz are 33 apart: 1, 34, 67, 100. Each is shown with four
    // significant digits.
    EXPECT_EQ(column(C::FreqValue, 1, 4),
              (std::vector<std::string>{"1.000", "34.00", "67.00", "100.0"}));
    for (int row = 1; row <= 4; ++row) {
        const ListStep& s = table.step(row);
        EXPECT_EQ(s.cellText(C::Function), "Cs-Rs");
        EXPECT_EQ(s.cellText(C::FreqType), "Freq(kHz)");
        EXPECT_EQ(s.cellText(C::LevelType), "Level(V)");
        EXPECT_EQ(s.cellText(C::LevelValue), "1.00");
        EXPECT_EQ(s.cellText(C::LimitType), "OFF");
        for (C empty :
             {C::LimitMode, C::PrimaryStd, C::PrimaryUnit, C::PrimaryLower, C::PrimaryUpper,
              C::SecondStd, C::SecondUnit, C::SecondLower, C::SecondUpper}) {
            EXPECT_TRUE(s.cellEmpty(empty)) << row << " " << columnIndex(empty);
        }
        EXPECT_EQ(s.cellText(C::Monitor1), "OFF");
        EXPECT_EQ(s.cellText(C::Monitor2), "OFF");
        EXPECT_EQ(s.nominalTimes10k, 0);  // a new step is an empty record
        EXPECT_EQ(s.nominalUnitIndex, 0);
    }
    // The old steps 2 and 3 moved with their nominals; step 1 stayed.
    EXPECT_EQ(table.step(0).nominalTimes10k, 1);
    EXPECT_EQ(table.step(5).nominalTimes10k, 2);
    EXPECT_EQ(table.step(5).nominalUnitIndex, 2);
    EXPECT_EQ(table.step(6).nominalTimes10k, 3);
    // The old step 3 had 3 % 200 + 1 = 4 kHz.
    EXPECT_EQ(table.step(6).cellText(C::FreqValue), "4.000");
}

TEST_F(ListSweepGeneratorTest, LogarithmicSpacingWritesTheSweepsScheduleOrSaysHowManyFit) {
    fillTable(1);
    setup().start = "0.02";
    setup().end = "100";
    setup().points = "5";
    generator.SweepSpacingChange(sweep::Spacing::Logarithmic);
    ASSERT_TRUE(ok());
    // Each logarithmic point is the previous one times (100 / 0.02)^(1/4), about 8.409: 0.02,
    // 0.16818, 1.4142, 11.892, 100.
    EXPECT_EQ(column(C::FreqValue, 0, 4),
              (std::vector<std::string>{"0.020000", "0.16818", "1.4142", "11.892", "100.00"}));

    setup().type = sweep::SweepType::VoltageLevel;
    setup().start = "0.01";
    setup().end = "0.05";
    setup().points = "20";
    // 20 points from 0.01 to 0.05 V are refused. The warning gives the count that fits, and the
    // panel stays open for a new try.
    EXPECT_FALSE(ok());
    EXPECT_EQ(dialogs.warnings().back(),
              " Logarithmic spacing: at most 4 points fit between Start and End ! ");
    EXPECT_TRUE(generator.isOpen());
}

TEST_F(ListSweepGeneratorTest, PointCountsAndDestinationsAgainstTheTable) {
    using E = ListSweepEdit;
    constexpr const char* kPoints = "1 <= ''ListSstup'' Step Count <= 1000 !";
    constexpr const char* kPointsEnter = "1 <= Step Count <= 1000 !";
    constexpr const char* kAfterLast =
        " Illegal destination step number !  Destination Step <= Setp Count !";
    constexpr const char* kDestination =
        " ''Destination  '' over  range!  1 <= Destination  <= 1000 !";
    const struct {
        int steps;
        E edit;
        const char* text;
        const char* leave;  // empty: accepted
        const char* enter;
        const char* afterwards;  // the field's text after the check
    } cases[] = {
        {995, E::Points, "6", kPoints, kPointsEnter, "6"},
        {995, E::Points, "5", "", "", "5"},
        {1, E::Points, "0", kPoints, kPointsEnter, "0"},
        {1, E::Points, "999", "", "", "999"},
        {1, E::Points, "", "", "", "10"},
        // Ten more steps would not fit: the empty field's "10" is refused too.
        {995, E::Points, "", kPoints, kPointsEnter, "10"},
        {995, E::Destination, "996", kAfterLast, kAfterLast, "996"},
        {995, E::Destination, "0", kDestination, kDestination, "0"},
        {995, E::Destination, "995", "", "", "995"},
        {3, E::Destination, "", "", "", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, " + c.text);
        std::string& field = c.edit == E::Points ? setup().points : setup().destination;
        fillTable(c.steps);
        // Both fields start from valid values, so only the field under test can fail.
        setup().points = "5";
        setup().destination = "1";
        const bool accepted = std::string(c.leave).empty();

        field = c.text;
        dialogs.shown.clear();
        EXPECT_EQ(generator.checkField(c.edit, CheckTrigger::Enter), accepted);
        EXPECT_EQ(dialogs.warnings(),
                  accepted ? std::vector<std::string>{} : std::vector<std::string>{c.enter});
        EXPECT_FALSE(run.entryErrorPending);  // Enter only checks

        field = c.text;
        dialogs.shown.clear();
        // Leave uses its own wording, sets entryErrorPending on refusal, and may rewrite the
        // field's text.
        EXPECT_EQ(generator.checkField(c.edit, CheckTrigger::Leave), accepted);
        EXPECT_EQ(dialogs.warnings(),
                  accepted ? std::vector<std::string>{} : std::vector<std::string>{c.leave});
        EXPECT_EQ(run.entryErrorPending, !accepted);
        EXPECT_EQ(field, c.afterwards);

        // Cleared here because a pending entry error would make Ok do nothing.
        run.entryErrorPending = false;
        field = c.text;
        // An empty Points field counts as 10, so the expected growth uses the rewritten text.
        const int points = c.edit == E::Points ? std::atoi(c.afterwards) : 5;
        EXPECT_EQ(ok(), accepted);
        EXPECT_FALSE(run.entryErrorPending);
        if (accepted) {
            EXPECT_EQ(table.stepCount(), c.steps + points);
            EXPECT_FALSE(generator.isOpen());
        } else {
            EXPECT_EQ(notices, 0);  // a refused Ok never touches the table
            EXPECT_EQ(table.stepCount(), c.steps);
            EXPECT_TRUE(generator.isOpen());
        }
        // Cancel closes the panel, so the next case opens it afresh.
        generator.SweepCancelBtnClick();
    }
}

TEST_F(ListSweepGeneratorTest, OkChecksInItsOrderAndStopsAtTheFirstFailure) {
    modelName = "KVX-4002";
    setup().fixedFrequency = "100";  // above this model's top
    setup().fixedLevel = "3";
    setup().nominal = "1000";
    setup().start = "3";
    setup().end = "2.5";
    setup().points = "0";
    setup().destination = "2";
    // The first message uses the Start wording with focus on the type group, although the field it
    // points to is the fixed frequency, which the first mend repairs.
    const std::vector<std::string> expected = {
        " ''Start'' over  range! 0.01 kHz <= Start <= 2 kHz !",
        " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !",
        " ''Nominal'' over  range! , -1000 pF <  Nominal  < 1000 pF !",
        " '' Start '' over  range! Start <= End !",
        " ''End'' over  range! 0.01 kHz <= End <= 2 kHz !",
        "1 <= ''ListSstup'' Step Count <= 1000 !",
        " Illegal destination step number !  Destination Step <= Setp Count !",
    };
    const std::vector<ListSweepFocus> focus = {
        ListSweepFocus::TypeGroup, ListSweepFocus::LevelEdit, ListSweepFocus::Mon1Box,
        ListSweepFocus::StartEdit, ListSweepFocus::EndEdit,   ListSweepFocus::PointEdit,
        ListSweepFocus::DesEdit,
    };
    // Each Ok shows the next failure; mending that field lets the next one show.
    const std::vector<std::function<void()>> mend = {
        [&] { setup().fixedFrequency = "1.5"; },
        [&] { setup().fixedLevel = "2"; },
        [&] { setup().nominal = "999"; },
        [&] { setup().start = "1"; },
        [&] { setup().end = "2"; },
        [&] { setup().points = "3"; },
        [&] { setup().destination = "1"; },
    };
    ASSERT_TRUE(generator.SetSweepBtnClick());
    // In each round Ok fails with exactly one warning and one focus. Nothing is written, the panel
    // stays open and no entry error is left pending. Then that one field is mended.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        dialogs.shown.clear();
        const ListSweepGenerator::OkOutcome outcome = generator.SweepOkBtnClick();
        EXPECT_FALSE(outcome.generated);
        EXPECT_EQ(dialogs.warnings(), std::vector<std::string>{expected[i]});
        EXPECT_EQ(outcome.focus, focus[i]) << i;
        EXPECT_FALSE(run.entryErrorPending);
        EXPECT_TRUE(generator.isOpen());
        EXPECT_EQ(table.stepCount(), 1);
        mend[i]();
    }
    dialogs.shown.clear();
    EXPECT_TRUE(generator.SweepOkBtnClick().generated);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(setup().nominal, "999.000");  // rewritten by its check
    // Three points from 1 to 2 kHz are 1, 1.5 and 2, written from row 0 in front of the default
    // step.
    EXPECT_EQ(column(C::FreqValue, 0, 2), (std::vector<std::string>{"1.000", "1.500", "2.000"}));
}

TEST_F(ListSweepGeneratorTest, APendingEntryErrorBlocksSetSweepAndOkCancelClearsIt) {
    run.entryErrorPending = true;
    // A pending entry error keeps the panel from opening at all.
    EXPECT_FALSE(generator.SetSweepBtnClick());
    EXPECT_FALSE(generator.isOpen());

    run.entryErrorPending = false;
    ASSERT_TRUE(generator.SetSweepBtnClick());
    setup().start = "500";
    // 500 is out of range for Start. Leaving the field sets the pending error that blocks Ok.
    EXPECT_FALSE(generator.checkField(ListSweepEdit::Start, CheckTrigger::Leave));
    EXPECT_TRUE(run.entryErrorPending);
    dialogs.shown.clear();
    EXPECT_FALSE(generator.SweepOkBtnClick().generated);  // does nothing at all
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(generator.isOpen());

    generator.SweepCancelBtnClick();
    EXPECT_FALSE(run.entryErrorPending);
    EXPECT_FALSE(generator.isOpen());
    EXPECT_EQ(table.stepCount(), 1);
    EXPECT_EQ(setup().start, "500");  // the fields keep their texts
}

TEST_F(ListSweepGeneratorTest, NominalsAreRoundedHalfAwayFromZeroAndOnlyWrittenForAbsOrRel) {
    const struct {
        measure::Function function;
        int monitor1;
        int monitor2;
        const char* nominal;
        int unit;
        int times10k;
        int unitIndex;
    } cases[] = {
        {F::CsRs, measure::kMonitorOff, kRel, "12.5", 1, 125000, 1},  // 12.5 nF
        {F::CsRs, measure::kMonitorAbs, measure::kMonitorOff, "-2.5", 0, -25000, 0},
        {F::ZQ, kRel, measure::kMonitorOff, "-0.00005", 2, -1, 2},  // half away from zero
        {F::CsRs, measure::kMonitorOff, measure::kMonitorOff, "12.5", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nominal);
        fillTable(2);  // old steps with nominals, moved away from the new ones
        generator.SweepFunBoxChange(c.function);
        // The first argument picks the monitor, so both monitors go through this one handler.
        generator.SweepMon1BoxChange(1, c.monitor1);
        generator.SweepMon1BoxChange(2, c.monitor2);
        setup().nominalUnit = c.unit;
        setup().nominal = c.nominal;
        setup().points = "2";
        ASSERT_TRUE(ok());
        for (int row : {0, 1}) {
            EXPECT_EQ(table.step(row).nominalTimes10k, c.times10k);
            EXPECT_EQ(table.step(row).nominalUnitIndex, c.unitIndex);
        }
        // The two old steps are pushed down to rows 2 and 3 with their own nominals, 1 and 2.
        EXPECT_EQ(table.step(2).nominalTimes10k, 1);
        EXPECT_EQ(table.step(3).nominalTimes10k, 2);
    }
}

TEST_F(ListSweepGeneratorTest, LimitTypesWriteTheirUnitsAndZeroLimits) {
    const struct {
        measure::Function function;
        int limitType;  // item of "Limit Type"
        const char* mode;
        const char* primaryUnit;
        const char* secondUnit;
        bool primaryLimits;
        bool secondLimits;
    } cases[] = {
        {F::CsD, 2, "SEQ", "pF", "", true, true},       // Both
        {F::LsQ, 0, "SEQ", "uH", "", true, false},      // Primary
        {F::RX, 2, "SEQ", " ohm", " ohm", true, true},  // Both
        {F::CsRs, 1, "SEQ", "", " ohm", false, true},   // Second
        {F::ZThetaR, 1, "SEQ", "", "r", false, true},
        {F::ZThetaD, 2, "SEQ", " ohm", "d", true, true},
        {F::RsQ, 3, "", "", "", false, false},  // OFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(measure::FunctionName(c.function));
        model.resetTable();
        generator.SweepFunBoxChange(c.function);
        generator.SweepLimitTypeBoxChange(c.limitType);
        setup().points = "1";
        ASSERT_TRUE(ok());
        const ListStep& s = table.step(0);
        EXPECT_EQ(s.function(), c.function);
        EXPECT_EQ(s.cellText(C::LimitMode), c.mode);
        EXPECT_EQ(s.cellText(C::PrimaryUnit), c.primaryUnit);
        EXPECT_EQ(s.cellText(C::SecondUnit), c.secondUnit);
        for (C limit : {C::PrimaryLower, C::PrimaryUpper}) {
            // Zero limits are written only on the sides the limit type enables. The other side
            // stays empty, and so does Limit_Mode when the type is OFF.
            EXPECT_EQ(s.cellText(limit), c.primaryLimits ? "0.00000" : "");
        }
        for (C limit : {C::SecondLower, C::SecondUpper}) {
            EXPECT_EQ(s.cellText(limit), c.secondLimits ? "0.00000" : "");
        }
        EXPECT_TRUE(s.cellEmpty(C::PrimaryStd));
        EXPECT_TRUE(s.cellEmpty(C::SecondStd));
        EXPECT_EQ(s.cellText(C::FreqValue), "1.000");  // P = 1: the start alone
        EXPECT_EQ(table.stepCount(), 2);               // the default step stays behind
        EXPECT_EQ(table.step(1), DefaultListStep());
    }
}

TEST_F(ListSweepGeneratorTest, SweptValuesNeverPassTheEndNorDecrease) {
    const struct {
        const char* model;
        SweepType type;
        const char* start;
        const char* end;
        const char* points;
        C column;
        double top;
    } cases[] = {
        {"KVX-4200", SweepType::VoltageLevel, "0.01", "2", "300", C::LevelValue, 2.0},
        {"KVX-4002", SweepType::Frequency, "0.01", "2", "300", C::FreqValue, 2.0},
        {"KVX-4200", SweepType::CurrentLevel, "0.1", "20", "999", C::LevelValue, 20.0},
        {"KVX-4300", SweepType::Frequency, "0.01", "300", "999", C::FreqValue, 300.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + " x " + c.points);
        modelName = c.model;
        model.resetTable();
        generator.SweepTypeGroupClick(c.type);
        setup().start = c.start;
        setup().end = c.end;
        setup().points = c.points;
        ASSERT_TRUE(ok()) << testing::PrintToString(dialogs.warnings());
        const int count = std::atoi(c.points);
        // Each value must be no less than the one before and no more than the top. The last must
        // equal End exactly, so the step width never overshoots or falls short.
        double previous = 0.0;
        for (int row = 0; row < count; ++row) {
            const double value = table.step(row).numberOrZero(c.column);
            EXPECT_LE(value, c.top) << row;
            EXPECT_GE(value, previous) << row;
            previous = value;
        }
        EXPECT_EQ(table.step(count - 1).numberOrZero(c.column), c.top);
    }
}

TEST_F(ListSweepGeneratorTest, StepWidthsAndCellTextsFollowTheirDecimals) {
    const struct {
        SweepType type;
        const char* start;
        const char* end;
        const char* points;
        C column;
        std::vector<std::string> texts;
    } cases[] = {
        // Below 1 kHz the width keeps 2 decimals (0.33), the cells show 1 Hz.
        {SweepType::Frequency,
         "0.5",
         "1.5",
         "4",
         C::FreqValue,
         {"0.500", "0.830", "1.160", "1.500"}},
        {SweepType::Frequency,
         "1",
         "200",
         "10",
         C::FreqValue,
         {"1.000", "23.11", "45.22", "67.33", "89.44", "111.6", "133.7", "155.8", "177.9",
          "200.0"}},
        {SweepType::Frequency, "5", "6", "2", C::FreqValue, {"5.000", "6.000"}},
        {SweepType::VoltageLevel, "0.01", "2", "3", C::LevelValue, {"0.01", "1.00", "2.00"}},
        {SweepType::CurrentLevel, "20", "20", "3", C::LevelValue, {"20.00", "20.00", "20.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        model.resetTable();
        generator.SweepTypeGroupClick(c.type);
        setup().start = c.start;
        setup().end = c.end;
        setup().points = c.points;
        ASSERT_TRUE(ok()) << testing::PrintToString(dialogs.warnings());
        EXPECT_EQ(column(c.column, 0, static_cast<int>(c.texts.size()) - 1), c.texts);
    }
}

TEST_F(ListSweepGeneratorTest, ALevelSweepWritesItsFixedFrequencyWithFiveSignificantDigits) {
    const struct {
        const char* typed;
        const char* cell;
    } cases[] = {{"12.3456", "12.35"}, {"0.5", "0.50"}, {"1", "1.000"}, {"123.456", "123.5"}};
    for (const auto& c : cases) {
        model.resetTable();
        generator.SweepTypeGroupClick(SweepType::CurrentLevel);
        setup().fixedFrequency = c.typed;
        setup().points = "2";
        ASSERT_TRUE(ok());
        EXPECT_EQ(table.cellText(C::FreqValue, 0), c.cell);
        EXPECT_EQ(table.cellText(C::FreqValue, 1), c.cell);
        EXPECT_EQ(table.cellText(C::LevelType, 0), "Level(mA)");
        // Without edits, a current sweep runs over the default range of 0.1 to 20 mA, and both
        // steps keep the typed fixed frequency.
        EXPECT_EQ(column(C::LevelValue, 0, 1), (std::vector<std::string>{"0.10", "20.00"}));
    }
}

TEST_F(ListSweepGeneratorTest, AFixedFrequencyAboveTheModelsTopIsRefused) {
    modelName = "KVX-4002";
    generator.SweepTypeGroupClick(SweepType::VoltageLevel);
    setup().fixedFrequency = "100";
    EXPECT_FALSE(ok());
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{" ''Start'' over  range! 0.01 kHz <= Start <= 2 kHz !"});
    EXPECT_EQ(table.stepCount(), 1);
}

TEST_F(ListSweepGeneratorTest, GeneratedStepsPassTheStepChecks) {
    const struct {
        const char* model;
        SweepType type;
        const char* start;
        const char* end;
        const char* fixedFrequency;
        measure::Function function;
        int limitType;
    } cases[] = {
        {"KVX-4002", SweepType::Frequency, "0.01", "2", "1", F::CsD, 2},
        {"KVX-4300", SweepType::Frequency, "0.01", "300", "1", F::RX, 2},
        {"KVX-4020", SweepType::VoltageLevel, "0.01", "2", "20", F::ZThetaD, 0},
        {"KVX-4100", SweepType::CurrentLevel, "0.1", "20", "0.01", F::LsRs, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        modelName = c.model;
        model.resetTable();
        generator.SweepTypeGroupClick(c.type);
        generator.SweepFunBoxChange(c.function);
        generator.SweepLimitTypeBoxChange(c.limitType);
        setup().start = c.start;
        setup().end = c.end;
        setup().fixedFrequency = c.fixedFrequency;
        setup().points = "999";
        ASSERT_TRUE(ok()) << testing::PrintToString(dialogs.warnings());
        // The model's top frequency in kHz, as text, is the bound CheckStepValue checks
        // frequencies against.
        const std::string top(link::FindModel(c.model)->topKHz);
        for (int row = 0; row < 999; ++row) {
            const ListStep& s = table.step(row);
            // Every non-empty checked cell of all 999 steps must be accepted, and the check must
            // leave its value unchanged.
            for (C checked : kCheckedColumns) {
                if (s.cellEmpty(checked)) continue;
                const StepValueCheck check =
                    CheckStepValue(s, checked, s.numberOrZero(checked), top);
                EXPECT_TRUE(check.accepted) << row << " " << columnIndex(checked) << check.message;
                EXPECT_DOUBLE_EQ(check.written.value, s.numberOrZero(checked)) << row;
            }
        }
    }
}

TEST_F(ListSweepGeneratorTest, AGeneratedTableIsSavedByteForByte) {
    generator.SweepTypeGroupClick(SweepType::CurrentLevel);
    generator.SweepFunBoxChange(measure::Function::LsQ);
    generator.SweepMon1BoxChange(1, kRel);
    generator.SweepLimitTypeBoxChange(2);  // Both
    setup().nominalUnit = 1;               // mH
    setup().nominal = "-2.5";
    setup().fixedFrequency = "0.5";
    setup().points = "3";
    ASSERT_TRUE(ok());

    const ListFileStamp stamp{"2014/12/18", "09:05:00", "C:\\KVX-4000\\ListSetup\\s_ListSetup.txt",
                              "2014/12/18-09:05:00"};
    // Three points over 0.1 to 20 mA give 0.10, 10.05 and 20.00. The nominal -2.5 mH is written as
    // -2.50000 mH. The default step follows as step 4.
    const std::string expected =
        "Date:2014/12/18\r\n"
        "Time:09:05:00\r\n"
        "File_Name:C:\\KVX-4000\\ListSetup\\s_ListSetup.txt\r\n"
        "Version:1.141218\r\n"
        "Exe_DateTime=2014/12/18-09:05:00\r\n"
        "**********List_Setup**********\r\n"
        "  Step  Function  Freq_Type  Freq_Value  Level_Type  Level_Value  Limit_Type  Limit_Mode"
        "       (null)    Unit  Primary_Lower  Primary_Upper      (null)    Unit  Second_Lower"
        "  Second_Upper  Monitor(1)  Monitor(2)   Nominal    Unit\r\n"
        "     1      Ls-Q  Freq(kHz)        0.50   Level(mA)         0.10        Both         SEQ"
        "       (null)      uH        0.00000        0.00000      (null)  (null)       0.00000"
        "       0.00000         REL         OFF  -2.50000      mH\r\n"
        "     2      Ls-Q  Freq(kHz)        0.50   Level(mA)        10.05        Both         SEQ"
        "       (null)      uH        0.00000        0.00000      (null)  (null)       0.00000"
        "       0.00000         REL         OFF  -2.50000      mH\r\n"
        "     3      Ls-Q  Freq(kHz)        0.50   Level(mA)        20.00        Both         SEQ"
        "       (null)      uH        0.00000        0.00000      (null)  (null)       0.00000"
        "       0.00000         REL         OFF  -2.50000      mH\r\n"
        "     4     Cs-Rs  Freq(kHz)       1.000    Level(V)         1.00     Primary         SEQ"
        "       (null)      pF        0.00000        0.00000      (null)  (null)        (null)"
        "        (null)         OFF         OFF    (null)  (null)\r\n"
        "**********END**********\r\n";
    EXPECT_EQ(ListSetupText(table, stamp), expected);
}

}  // namespace
}  // namespace kvx::list
