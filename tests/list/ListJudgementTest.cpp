/*
 * Checks how a list step judges readings against its limits. Limit texts are rescaled from the
 * step's unit prefix to the reading's prefix by prefix rank and then compared. The primary and
 * secondary verdicts are turned into a text, a hint and a colour. Limits builds each step from the
 * default step, so only the named cells differ.
 */
#include "list/ListJudgement.h"

#include <gtest/gtest.h>

namespace kvx::list {
namespace {

using C = ListColumn;

// Second-parameter cells default to empty, which leaves a step's secondary limits unset.
ListStep Limits(const char* function, const char* type, const char* unit, const char* lower,
                const char* upper, const char* secondUnit = "", const char* secondLower = "",
                const char* secondUpper = "") {
    ListStep step = DefaultListStep();
    step.setCellText(C::Function, function);
    step.setCellText(C::LimitType, type);
    step.setCellText(C::PrimaryUnit, unit);
    step.setCellText(C::PrimaryLower, lower);
    step.setCellText(C::PrimaryUpper, upper);
    step.setCellText(C::SecondUnit, secondUnit);
    step.setCellText(C::SecondLower, secondLower);
    step.setCellText(C::SecondUpper, secondUpper);
    return step;
}

TEST(JudgeStep, LimitsAreRescaledToTheReadingAndComparedAsEntered) {
    struct Case {
        ListStep step;
        const char* primary;
        const char* secondary;
        const char* verdict;
    };
    // A reading's own prefix sets the scale: the limits move by a factor of 1000 per rank step,
    // and both ends count as inside.
    const ListStep nano = Limits("Cs-Rs", "Primary", "nF", "90", "110");
    // With negative limits the cases pin the checks as they stand: -1 passes, -3 is high and -6 is
    // low.
    const ListStep negative = Limits("Cs-Rs", "Primary", "nF", "-5", "-2");
    // Both readings are judged; the second limits of 1000..2000 ohm become 1..2 when read in Kohm,
    // so 2.5 Kohm is high.
    const ListStep both = Limits("Cs-Rs", "Both", "nF", "90", "110", " ohm", "1000", "2000");
    // A Second-only step yields a single verdict such as "S-H", without a primary part.
    const ListStep dissipation = Limits("Cs-D", "Second", "nF", "", "", "", "0.01", "0.02");
    const ListStep henry = Limits("Ls-Rs", "Primary", " H", "1", "2");
    // Kohm limits of 4..5 read in plain ohm become 4000..5000, so 4500 ohm passes and 4.5 Mohm is
    // high.
    const ListStep ohm = Limits("R-X", "Primary", "Kohm", "4", "5");
    const Case cases[] = {
        {nano, " 100.000 nF", "", "PASS"},
        {nano, " 0.10000 uF", "", "PASS"},  // limits 0.09 .. 0.11
        {nano, " 120.000 pF", "", "P-L"},   // limits 90000 .. 110000
        {nano, " 90.0000 nF", "", "PASS"},  // on a limit is inside it
        {nano, " 110.000 nF", "", "PASS"},
        {nano, " 110.001 nF", "", "P-H"},
        {nano, "--------  F", "", "P-H"},  // an overflow never passes
        {nano, "-------- nF", "", "P-H"},
        {negative, "-1.00000 nF", "", "PASS"},  // the upper test reversed
        {negative, "-3.00000 nF", "", "P-H"},
        {negative, "-6.00000 nF", "", "P-L"},
        {both, " 100.000 nF", " 2.50000 Kohm", "PASS,S-H"},
        {both, " 100.000 nF", " 1.50000 Kohm", "PASS,PASS"},  // limits 1 .. 2 Kohm
        {both, " 80.0000 nF", " 1500.00  ohm", "P-L,PASS"},
        {both, " 80.0000 nF", "--------  ohm", "P-L,S-H"},
        {dissipation, " 1.00000 nF", " 0.01234   ", "PASS"},  // no unit: limits as entered
        {dissipation, " 1.00000 nF", " 0.03000   ", "S-H"},
        {henry, " 1500.00 mH", "", "PASS"},  // " H" is rank 3 against "m" 2
        {ohm, " 4500.00  ohm", "", "PASS"},
        {ohm, " 4.50000 Mohm", "", "P-H"},
        {Limits("Cs-Rs", "OFF", "nF", "90", "110"), " 100.000 nF", "", ""},
        // A DCR step judges its primary only, whatever the type says.
        {Limits("DCR", "Both", " ohm", "90", "110", " ohm", "0", "0"), " 100.000  ohm",
         " 5.00000  ohm", "PASS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerdictText(JudgeStep(c.step, c.primary, c.secondary)), c.verdict)
            << c.step.cellText(C::Function) << " " << c.primary << " / " << c.secondary;
    }
}

// The rank depends on the function's family. For capacitance p ranks 1 and m ranks 4. For
// inductance plain ranks 3 and K ranks 4. For DCR, M ranks 3. A prefix outside the family, or no
// function, gives 0.
TEST(JudgeStep, PrefixRanksByFamilyAndReading) {
    EXPECT_EQ(PrefixRank(measure::Function::CsRs, 'p', RankKind::Primary), 1);
    EXPECT_EQ(PrefixRank(measure::Function::CpD, 'm', RankKind::Primary), 4);
    EXPECT_EQ(PrefixRank(measure::Function::LpRp, ' ', RankKind::Primary), 3);
    EXPECT_EQ(PrefixRank(measure::Function::LsQ, 'K', RankKind::Primary), 4);
    EXPECT_EQ(PrefixRank(measure::Function::Dcr, 'M', RankKind::Primary), 3);
    EXPECT_EQ(PrefixRank(measure::Function::CsRs, 'K', RankKind::Primary), 0);
    EXPECT_EQ(PrefixRank(measure::Function::None, 'p', RankKind::Primary), 0);
    // The secondary of R-X is a resistance, so K ranks 2 there. Cs-D has no ohm secondary and
    // ranks even a plain unit 0.
    EXPECT_EQ(PrefixRank(measure::Function::RX, 'K', RankKind::Secondary), 2);
    EXPECT_EQ(PrefixRank(measure::Function::CsD, ' ', RankKind::Secondary), 0);  // no ohm secondary
}

TEST(JudgeStep, VerdictTextsHintsAndColours) {
    struct Case {
        StepVerdict verdict;
        const char* text;
        const char* hint;
        VerdictColour colour;
    };
    using V = Verdict;
    // A None side is left out of text and hint, and the hint is empty when both sides fail. The
    // colour is lime when every judged side passes, red when one fails, and black when nothing was
    // judged.
    const Case cases[] = {
        {{V::Pass, V::Pass}, "PASS,PASS", "Primary PASS and Second PASS !", VerdictColour::Lime},
        {{V::Low, V::Pass}, "P-L,PASS", "Primary Lower Over and Second PASS !", VerdictColour::Red},
        {{V::High, V::Pass},
         "P-H,PASS",
         "Primary Upper Over and Second PASS !",
         VerdictColour::Red},
        {{V::Pass, V::Low}, "PASS,S-L", "Primary PASS and Second Lower Over !", VerdictColour::Red},
        {{V::Pass, V::High},
         "PASS,S-H",
         "Primary PASS and Second Upper Over !",
         VerdictColour::Red},
        {{V::Low, V::High}, "P-L,S-H", "", VerdictColour::Red},
        {{V::Pass, V::None}, "PASS", "Primary PASS !", VerdictColour::Lime},
        {{V::None, V::Pass}, "PASS", "Second PASS !", VerdictColour::Lime},
        {{V::High, V::None}, "P-H", "Primary Upper Over !", VerdictColour::Red},
        {{V::None, V::Low}, "S-L", "Second Lower Over !", VerdictColour::Red},
        {{}, "", "", VerdictColour::Black},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerdictText(c.verdict), c.text);
        EXPECT_EQ(VerdictHint(c.verdict), c.hint) << c.text;
        EXPECT_EQ(ColourOf(c.verdict), c.colour) << c.text;
    }
}

}  // namespace
}  // namespace kvx::list
