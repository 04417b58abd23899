/*
 * Checks and normalizes the text fields of the sweep parameter page and turns them into a
 * SweepSetup. Each check takes the fields by reference, may write a default into an empty field,
 * and returns a CheckOutcome whose message is set when the field is refused. The model name sets
 * the top frequency through link::FindModel for both the ranges and the message tails. The change
 * handlers reset dependent fields when the type, level type, function or monitor changes, and
 * ReadSweepSetup converts the fields once every one of them reads as a number.
 */
#include "sweep/SweepFieldChecks.h"

#include "link/InstrumentModel.h"
#include "measure/NumberText.h"
#include "sweep/NumberField.h"

#include <algorithm>
#include <cmath>

namespace kvx::sweep {

namespace {

// Ceiling of the fixed frequency field whatever the model's own top.
constexpr double kFixedFrequencyTopKHz = 200.0;

struct TypeRange {
    const char* minimumText;
    double minimum;
    // For a frequency sweep OutOfRange appends the model's top, as " 200 kHz !", to this text.
    const char* startOutOfRange;  // followed by the model tail for a frequency sweep
    const char* endOutOfRange;
};

TypeRange RangeOf(SweepType type) {
    switch (type) {
        case SweepType::VoltageLevel:
            return {"0.01", 0.01, " ''Start'' over  range! 0.01 V <= Start <= 2 V !",
                    " ''End'' over  range! 0.01 V <= End <= 2 V !"};
        case SweepType::CurrentLevel:
            return {"0.1", 0.1, " ''Start'' over  range! 0.1 mA <= Start <= 20 mA !",
                    " ''End'' over  range! 0.1 mA <= End <= 20 mA !"};
        case SweepType::Frequency:
            break;
    }
    // The frequency case falls out of the switch to this return, which also serves as the default.
    return {"0.01", 0.01, " ''Start'' over  range! 0.01 kHz <= Start <=",
            " ''End'' over  range! 0.01 kHz <= End <="};
}

double MaximumOf(SweepType type, std::string_view modelName) {
    switch (type) {
        case SweepType::VoltageLevel:
            return 2.0;
        case SweepType::CurrentLevel:
            return 20.0;
        case SweepType::Frequency:
            break;
    }
    // With an unknown model this is 0, so every frequency start or end of at least 0.01 is out of
    // range, and the message then ends without a top.
    return TopFrequencyKHz(modelName);
}

// Both start and end checks first fill an empty start, else an empty end,
// with the type's minimum and then check nothing more.
bool FillEmptyStartOrEnd(SweepFields& fields) {
    // Only one field is filled per call, the start before the end even in the end check, and the
    // call then passes without reading either value.
    const char* minimum = RangeOf(fields.type).minimumText;
    if (fields.start.empty()) {
        fields.start = minimum;
        return true;
    }
    if (fields.end.empty()) {
        fields.end = minimum;
        return true;
    }
    return false;
}

struct StartAndEnd {
    double start;
    double end;
};

// The two values, or the conversion error of the first that is no number.
std::optional<StartAndEnd> ReadStartAndEnd(const SweepFields& fields, CheckOutcome& outcome) {
    // The start's conversion error wins; the end is read only when the start is a number.
    const std::optional<double> start = ReadNumberText(fields.start);
    if (!start) {
        outcome.message = NotAFloatMessage(fields.start);
        return std::nullopt;
    }
    const std::optional<double> end = ReadNumberText(fields.end);
    if (!end) {
        outcome.message = NotAFloatMessage(fields.end);
        return std::nullopt;
    }
    return StartAndEnd{*start, *end};
}

std::string OutOfRange(const char* message, SweepType type, std::string_view modelName) {
    std::string text = message;
    if (type == SweepType::Frequency) text += ModelTail(modelName);
    return text;
}

}  // namespace

double TopFrequencyKHz(std::string_view modelName) {
    const std::optional<link::InstrumentModel> model = link::FindModel(modelName);
    if (!model) return 0.0;
    return ReadNumberText(model->topKHz).value_or(0.0);
}

std::string ModelTail(std::string_view modelName) {
    const std::optional<link::InstrumentModel> model = link::FindModel(modelName);
    if (!model) return {};
    return " " + std::string(model->topKHz) + " kHz !";
}

CheckOutcome CheckSweepStart(SweepFields& fields, std::string_view modelName, CheckTrigger) {
    CheckOutcome outcome;
    if (FillEmptyStartOrEnd(fields)) return outcome;
    const std::optional<StartAndEnd> values = ReadStartAndEnd(fields, outcome);
    if (!values) return outcome;
    // Order is checked before range, so start 5 and end 3 get the order message even when a value
    // is also outside the range.
    if (values->start > values->end) {
        outcome.message = " '' Start '' over  range! Start <= End !";
        return outcome;
    }
    const TypeRange range = RangeOf(fields.type);
    // The start check judges only the start: a voltage start of 2.5 with any end of at least 2.5
    // is refused as above 2 V.
    if (values->start < range.minimum || values->start > MaximumOf(fields.type, modelName)) {
        outcome.message = OutOfRange(range.startOutOfRange, fields.type, modelName);
    }
    return outcome;
}

CheckOutcome CheckSweepEnd(SweepFields& fields, std::string_view modelName, CheckTrigger trigger) {
    CheckOutcome outcome;
    if (FillEmptyStartOrEnd(fields)) return outcome;
    const std::optional<StartAndEnd> values = ReadStartAndEnd(fields, outcome);
    if (!values) return outcome;
    if (values->end < values->start) {
        outcome.message = " ''End'' over  range! End <= Start !";
        return outcome;
    }
    const TypeRange range = RangeOf(fields.type);
    if (values->end < range.minimum || values->end > MaximumOf(fields.type, modelName)) {
        // A current end refused on Enter gets its own message text instead of the type's end
        // message.
        if (fields.type == SweepType::CurrentLevel && trigger == CheckTrigger::Enter) {
            outcome.message = " ''End '' over  range! 0.1 mA <= End <= 20 mA !";
        } else {
            outcome.message = OutOfRange(range.endOutOfRange, fields.type, modelName);
        }
    }
    return outcome;
}

CheckOutcome CheckSweepPoints(SweepFields& fields) {
    CheckOutcome outcome;
    // An empty point count becomes "10" and passes at once.
    if (fields.points.empty()) {
        fields.points = "10";
        return outcome;
    }
    const std::optional<int> count = ReadIntegerText(fields.points);
    if (!count) {
        outcome.message = NotAnIntegerMessage(fields.points);
    } else if (*count < 1 || *count > kMaxPoints) {
        // The message states 1000 as the top, while the test uses kMaxPoints.
        outcome.message = " ''Point'' over  range!  1 <= Point <= 1000 !";
    }
    return outcome;
}

CheckOutcome CheckFixedFrequency(SweepFields& fields, std::string_view modelName) {
    CheckOutcome outcome;
    if (fields.fixedFrequency.empty()) {
        fields.fixedFrequency = "0.01";
        return outcome;
    }
    const std::optional<double> value = ReadNumberText(fields.fixedFrequency);
    if (!value) {
        outcome.message = NotAFloatMessage(fields.fixedFrequency);
        return outcome;
    }
    // No model can test above 200 kHz here, and none above its own top.
    const double top = TopFrequencyKHz(modelName);
    // Example: a model top of 100 gives maximum 100 and the model's tail; an unknown model (top 0)
    // or a top of 300 gives 200 and " 200 kHz !".
    const bool modelBelow = top > 0.0 && top < kFixedFrequencyTopKHz;
    const double maximum = modelBelow ? top : kFixedFrequencyTopKHz;
    if (*value < 0.01 || *value > maximum) {
        outcome.message = std::string(" ''Start'' over  range! 0.01 kHz <= Start <=") +
                          (modelBelow ? ModelTail(modelName) : std::string(" 200 kHz !"));
    }
    return outcome;
}

CheckOutcome CheckFixedLevel(SweepFields& fields) {
    CheckOutcome outcome;
    const bool milliAmp = fields.levelType == LevelType::MilliAmp;
    if (fields.fixedLevel.empty()) {
        // The defaults are the minimum of each unit's range.
        fields.fixedLevel = milliAmp ? "0.1" : "0.01";
        return outcome;
    }
    const std::optional<double> value = ReadNumberText(fields.fixedLevel);
    if (!value) {
        outcome.message = NotAFloatMessage(fields.fixedLevel);
        return outcome;
    }
    if (milliAmp && (*value < 0.1 || *value > 20.0)) {
        outcome.message = " ''Level(mA)'' over  range! 0.1 mA <= Level(mA) <= 20 mA !";
    } else if (!milliAmp && (*value < 0.01 || *value > 2.0)) {
        outcome.message = " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !";
    }
    return outcome;
}

std::string NominalFieldText(double value) {
    const double magnitude = std::fabs(value);
    // The decimals shrink as the magnitude grows: 3.2 gets 5, 42 gets 4, 123 gets 3.
    return measure::FixedDigitsText(value, 6, magnitude < 10.0 ? 5 : magnitude < 100.0 ? 4 : 3);
}

CheckOutcome CheckNominal(SweepFields& fields) {
    CheckOutcome outcome;
    // Unlike the other fields, the default here is checked and reformatted like typed text instead
    // of returning at once.
    if (fields.nominal.empty()) fields.nominal = "10.0000";
    const std::optional<double> value = ReadNumberText(fields.nominal);
    if (!value) {
        outcome.message = NotAFloatMessage(fields.nominal);
        return outcome;
    }
    const measure::FunctionFamily family = measure::FunctionFamilyOf(fields.function);
    const std::string unit(fields.nominalUnitText());
    const double v = *value;
    const std::string head = " ''Nominal'' over  range! ,";
    // The capacitance and inductance bounds with unit 3 accept the bound itself (100 passes),
    // while the general bound refuses ±1000 itself.
    if (family == measure::FunctionFamily::Capacitance && fields.nominalUnit == 3) {
        if (v < -100.0 || v > 100.0) {
            outcome.message =
                head + "  -100 " + unit + " < " + " Nominal  < " + "100 " + unit + " !";
        }
    } else if (family == measure::FunctionFamily::Inductance && fields.nominalUnit == 3) {
        if (v < -10.0 || v > 10.0) {
            outcome.message = head + "  -10 " + unit + " < " + " Nominal  < " + "10 " + unit + " !";
        }
    } else if (v <= -1000.0 || v >= 1000.0) {
        outcome.message = head + " -1000 " + unit + " < " + " Nominal  < " + "1000 " + unit + " !";
    }
    // Only an accepted value is rewritten in the fixed-decimal form; a refused text stays as
    // typed.
    if (outcome.passed()) fields.nominal = NominalFieldText(v);
    return outcome;
}

void FillNominalUnits(SweepFields& fields) {
    fields.nominalUnitFamily = measure::FunctionFamilyOf(fields.function);
    // The unit goes back to index 0 for the new family.
    fields.nominalUnit = 0;
}

void SweepTypeChange(SweepFields& fields, SweepType type, std::string_view modelName) {
    fields.type = type;
    switch (type) {
        case SweepType::Frequency:
            // The end takes the model's top only when the model is known; otherwise it keeps its
            // previous text.
            fields.start = "1.00";
            if (const std::optional<link::InstrumentModel> model = link::FindModel(modelName)) {
                fields.end = std::string(model->topKHz);
            }
            break;
        // Level sweeps also switch the level type to match their unit.
        case SweepType::VoltageLevel:
            fields.start = "0.01";
            fields.end = "2";
            fields.levelType = LevelType::Volt;
            break;
        case SweepType::CurrentLevel:
            fields.start = "0.1";
            fields.end = "20";
            fields.levelType = LevelType::MilliAmp;
            break;
    }
}

void SweepLevelTypeBoxChange(SweepFields& fields, LevelType type) {
    fields.levelType = type;
    // The fixed level restarts at the minimum of the chosen unit.
    fields.fixedLevel = type == LevelType::MilliAmp ? "0.1" : "0.01";
}

void SweepFunctionOrMonitorChange(SweepFields& fields) {
    // The units are refilled only while the nominal is shown.
    if (fields.nominalShown()) FillNominalUnits(fields);
}

std::optional<SweepSetup> ReadSweepSetup(const SweepFields& fields) {
    const std::optional<double> start = ReadNumberText(fields.start);
    const std::optional<double> end = ReadNumberText(fields.end);
    const std::optional<int> points = ReadIntegerText(fields.points);
    const std::optional<double> frequency = ReadNumberText(fields.fixedFrequency);
    const std::optional<double> level = ReadNumberText(fields.fixedLevel);
    const std::optional<double> nominal = ReadNumberText(fields.nominal);
    // Any field that is not a number gives no setup; no range is checked here.
    if (!start || !end || !points || !frequency || !level || !nominal) return std::nullopt;
    SweepSetup setup;
    setup.type = fields.type;
    setup.start = *start;
    setup.end = *end;
    // Out-of-range counts are clamped, so 0 becomes 1 and 5000 becomes kMaxPoints.
    setup.pointCount = std::clamp(*points, 1, kMaxPoints);
    setup.spacing = fields.spacing;
    setup.function = fields.function;
    setup.monitor1 = fields.monitor1;
    setup.monitor2 = fields.monitor2;
    setup.fixedFrequency = *frequency;
    setup.levelType = fields.levelType;
    // The fixed level and the nominal keep their texts next to their values.
    setup.fixedLevelText = fields.fixedLevel;
    setup.nominal = *nominal;
    setup.nominalText = fields.nominal;
    setup.nominalUnitFamily = fields.nominalUnitFamily;
    setup.nominalUnit = fields.nominalUnit;
    return setup;
}

}  // namespace kvx::sweep
