/*
 * Judges the readings of one list step against its limits and turns the verdicts into the result
 * grid's text, hint and colour. JudgeStep picks the sides to judge from the step's limit type and
 * calls Judge once per side with that side's unit and limit columns. Judge splits the reading text
 * into number and unit, rescales the limits by powers of 1000 when the prefix letters differ,
 * using PrefixRank for the ranks, and then compares. VerdictText, VerdictHint and ColourOf read
 * only a StepVerdict, so they work on stored verdicts without the step.
 */
#include "list/ListJudgement.h"

#include "measure/Vocabulary.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace kvx::list {

namespace {

// True for the functions whose secondary reading is in ohms; only their secondary limits are
// rescaled.
bool HasOhmSecondary(measure::Function function) {
    return measure::SecondaryKindOf(function) == measure::SecondaryKind::Ohm;
}

// The number at the front of a reading text; nothing for "--------".
std::optional<double> ReadingNumber(std::string_view number) {
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // Leading blanks are skipped first, and the rest must be a number up to its very end, so
    // "--------" or "1.2x" gives nothing.
    if (number.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

struct Reading {
    std::optional<double> value;  // none for an overflow
    std::string_view unit;        // prefix letter (or blank) and unit
};

// A reading text: the number up to the blank after it, the unit after that
// blank (" 100.000 nF": 100 and "nF").
Reading SplitReading(std::string_view text) {
    // An all-blank text gives an empty Reading, whose missing value Judge treats as an overflow.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    const std::size_t blank = text.find(' ', start);
    // substr(0, blank) keeps the leading blanks, which ReadingNumber strips. For " 100.000 nF"
    // start is 1 and blank is 8, giving " 100.000" and "nF". With no blank after the number, npos
    // takes the whole text and the unit stays empty.
    const std::string_view number = text.substr(0, blank);
    const std::string_view unit =
        blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    return {ReadingNumber(number), unit};
}

// The unit, lower-limit and upper-limit columns of one side of a step.
struct Limits {
    ListColumn unit;
    ListColumn lower;
    ListColumn upper;
};

Verdict Judge(const ListStep& step, std::string_view text, const Limits& columns, RankKind kind) {
    const measure::Function f = step.function();
    const Reading reading = SplitReading(text);
    if (!reading.value) return Verdict::High;  // an overflow never passes
    const double r = *reading.value;
    double lo = step.numberOrZero(columns.lower);
    double hi = step.numberOrZero(columns.upper);

    // Secondary limits of functions without an ohm secondary are compared as written, whatever
    // their units.
    const bool rescale = kind == RankKind::Primary || HasOhmSecondary(f);
    if (rescale) {
        const bool fourLetters =
            kind == RankKind::Secondary ||
            measure::FunctionFamilyOf(f) == measure::FunctionFamily::Resistance;
        // Every rescaled secondary and every resistance-family primary compares the first four
        // characters of the two units. Other primaries compare the first two characters, such as
        // "nF" against "uF".
        const std::size_t width = fourLetters ? 4 : 2;
        const std::string_view readingUnit = reading.unit.substr(0, width);
        const std::string limitCell = step.cellText(columns.unit);
        const std::string_view limitUnit = std::string_view(limitCell).substr(0, width);
        if (readingUnit != limitUnit) {
            const int k = PrefixRank(f, limitUnit.empty() ? '\0' : limitUnit.front(), kind);
            const int rr = PrefixRank(f, readingUnit.empty() ? '\0' : readingUnit.front(), kind);
            // Each rank step is a factor of 1000. With a limit unit of "uF" (rank 3) and a reading
            // in "nF" (rank 2), the factor is 1000 and the limits are multiplied, so a 1 uF limit
            // becomes 1000 to match the reading. An empty unit ranks as '\0', which gives 0.
            const double factor = std::pow(1000.0, std::abs(k - rr));
            if (k > rr) {
                lo *= factor;
                hi *= factor;
            } else if (k < rr) {
                lo /= factor;
                hi /= factor;
            }
        }
    }
    // With hi >= 0 a pass needs lo <= r <= hi. With a negative hi the upper test becomes r >= hi,
    // so r must lie at or above both limits. Anything below lo is Low, and every other failure is
    // High.
    if (r >= lo && ((hi >= 0 && r <= hi) || (hi < 0 && r >= hi))) return Verdict::Pass;
    if (r < lo) return Verdict::Low;
    return Verdict::High;
}

// None gives an empty text, so VerdictText leaves that side out.
std::string_view SideText(Verdict verdict, bool primary) {
    switch (verdict) {
        case Verdict::Pass:
            return "PASS";
        case Verdict::Low:
            return primary ? "P-L" : "S-L";
        case Verdict::High:
            return primary ? "P-H" : "S-H";
        case Verdict::None:
            break;
    }
    return {};
}

// Each text starts with a blank so that it can follow "Primary" or "Second" directly.
std::string_view SideHint(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return " PASS";
        case Verdict::Low:
            return " Lower Over";
        case Verdict::High:
            return " Upper Over";
        case Verdict::None:
            break;
    }
    return {};
}

}  // namespace

int PrefixRank(measure::Function function, char letter, RankKind kind) {
    if (kind == RankKind::Secondary) {
        // Only functions with an ohm secondary rank their secondary prefixes. Every other
        // secondary ranks 0 on both sides, which would give a factor of 1.
        if (!HasOhmSecondary(function)) return 0;
        return letter == ' ' ? 1 : letter == 'K' ? 2 : letter == 'M' ? 3 : 0;
    }
    // Judge turns each rank step into a factor of 1000, so the letters of one family sit three
    // decades apart (p, n, u, m for capacitance).
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return letter == 'p'   ? 1
                   : letter == 'n' ? 2
                   : letter == 'u' ? 3
                   : letter == 'm' ? 4
                                   : 0;
        case measure::FunctionFamily::Inductance:
            return letter == 'u'   ? 1
                   : letter == 'm' ? 2
                   : letter == ' ' ? 3
                   : letter == 'K' ? 4
                                   : 0;
        case measure::FunctionFamily::Resistance:
            return letter == ' ' ? 1 : letter == 'K' ? 2 : letter == 'M' ? 3 : 0;
        case measure::FunctionFamily::None:
            break;
    }
    return 0;
}

StepVerdict JudgeStep(const ListStep& step, std::string_view primary, std::string_view secondary) {
    const LimitType type = step.limitType();
    // A DCR step never judges its secondary, even when the limit type asks for it, so that side
    // stays None.
    const bool dcr = step.function() == measure::Function::Dcr;
    StepVerdict verdict;
    // A side that the limit type does not ask for keeps None, which the text, hint and colour
    // treat as not judged.
    if (type == LimitType::Primary || type == LimitType::Both) {
        verdict.primary =
            Judge(step, primary,
                  {ListColumn::PrimaryUnit, ListColumn::PrimaryLower, ListColumn::PrimaryUpper},
                  RankKind::Primary);
    }
    if ((type == LimitType::Second || type == LimitType::Both) && !dcr) {
        verdict.secondary =
            Judge(step, secondary,
                  {ListColumn::SecondUnit, ListColumn::SecondLower, ListColumn::SecondUpper},
                  RankKind::Secondary);
    }
    return verdict;
}

// Pass and Low give "PASS,S-L". When one side is None, only the other side's text remains and no
// comma is added.
std::string VerdictText(StepVerdict verdict) {
    std::string text(SideText(verdict.primary, true));
    const std::string_view second = SideText(verdict.secondary, false);
    if (!text.empty() && !second.empty()) text += ',';
    return text.append(second);
}

std::string VerdictHint(StepVerdict verdict) {
    const bool primary = verdict.primary != Verdict::None;
    const bool secondary = verdict.secondary != Verdict::None;
    if (primary && secondary) {
        // Both sides passing still gives a hint: "Primary PASS and Second PASS !".
        if (verdict.primary != Verdict::Pass && verdict.secondary != Verdict::Pass) return {};
        return "Primary" + std::string(SideHint(verdict.primary)) + " and Second" +
               std::string(SideHint(verdict.secondary)) + " !";
    }
    if (primary) return "Primary" + std::string(SideHint(verdict.primary)) + " !";
    if (secondary) return "Second" + std::string(SideHint(verdict.secondary)) + " !";
    return {};
}

// A side that was not judged counts as passing, so Pass with None is Lime and any Low or High on
// either side is Red.
VerdictColour ColourOf(StepVerdict verdict) {
    if (verdict.primary == Verdict::None && verdict.secondary == Verdict::None) {
        return VerdictColour::Black;
    }
    const bool primaryPasses = verdict.primary == Verdict::None || verdict.primary == Verdict::Pass;
    const bool secondaryPasses =
        verdict.secondary == Verdict::None || verdict.secondary == Verdict::Pass;
    return primaryPasses && secondaryPasses ? VerdictColour::Lime : VerdictColour::Red;
}

}  // namespace kvx::list
