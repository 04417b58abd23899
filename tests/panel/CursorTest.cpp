/*
 * Tests how the panel moves the cursor and what each move redraws or sends. The cursor tables are
 * written as strings in the notation described below, and Split, Atom, Condition, FieldIn and
 * Evaluate turn a cell into the expected field for one set of conditions. The CursorTest fixture's
 * `at` puts the cursor on a page and field and clears the recorded action calls, so each key press
 * is checked against a fresh record. Further tests cover the lime highlight, picture fields,
 * limits read from the comparator mode, cancelling a numeric entry and a panel that is powered
 * off.
 */
#include "panel/Cursor.h"

#include "measure/Vocabulary.h"
#include "tests/panel/PanelFixture.h"

#include <gmock/gmock.h>

#include <optional>
#include <sstream>

namespace kvx::panel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The cursor tables in their own notation: a cell is "—" (the key does
// nothing), a field, "3 + B", or alternatives such as "2; 0 if D" and
// "0 if L; else 1 if D; else 3". D: the function is DCR; L: the log runs;
// M: a monitor is ABS or REL; A: AUX is on; B: the bins in use.
struct Conditions {
    bool D, L, M, A;
    // Bin count in use; the table test varies it from 1 to 9 only on BIN SETUP and keeps it at 1
    // elsewhere.
    int B;
};

// Resolves one atom of a condition. "not X" recurses on the rest, and "B > n" compares the bin
// count with the integer after the prefix (for example "B > 3" with B 5 is true). An unknown atom
// fails the test and counts as false.
bool Atom(const std::string& atom, const Conditions& c) {
    if (atom == "D") return c.D;
    if (atom == "L") return c.L;
    if (atom == "M") return c.M;
    if (atom == "A") return c.A;
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (atom.rfind("not ", 0) == 0) return !Atom(atom.substr(4), c);
    if (atom.rfind("B > ", 0) == 0) return c.B > std::stoi(atom.substr(4));
    ADD_FAILURE() << "unknown condition " << atom;
    return false;
}

// Cuts the text at every occurrence of the separator. It always returns at least one part, which
// is the whole text when the separator is absent, so Split("2; 0 if D", "; ") gives {"2", "0 if
// D"} and Split("3", "; ") gives {"3"}.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "or" binds looser than "and": the text is split on " or " first, and one piece is true only if
// all of its " and " atoms are. For "L or D" with L false and D true, the second piece matches and
// the result is true.
bool Condition(const std::string& text, const Conditions& c) {
    for (const std::string& either : Split(text, " or ")) {
        bool all = true;
        // The && short-circuits, so once an atom is false the later atoms of that piece are not
        // evaluated.
        for (const std::string& atom : Split(either, " and ")) all = all && Atom(atom, c);
        if (all) return true;
    }
    return false;
}

// Stands for a "—" cell, where the key must leave the cursor where it is.
constexpr int kNothing = -1;

// "3 + B" and "18 + B" are the only expressions accepted; with B 4, "18 + B" gives 22. Anything
// else goes to std::stoi, which throws on text that is not a number.
int FieldIn(const std::string& text, const Conditions& c) {
    if (text == "—") return kNothing;
    if (text == "3 + B") return 3 + c.B;
    if (text == "18 + B") return 18 + c.B;
    return std::stoi(text);
}

// The conditional alternatives in their order, else the plain one.
int Evaluate(const std::string& cell, const Conditions& c) {
    // Holds the plain alternative, if any. A conditional part that matches returns at once, so
    // earlier conditions win. For "0 if L; else 1 if D; else 3" with L false and D true, "0 if L"
    // fails, "1 if D" matches, and the result is 1. For "2; 0 if D" with D false, "2" is kept and
    // returned.
    std::optional<int> otherwise;
    for (std::string part : Split(cell, "; ")) {
        // The "else " prefix only makes the table read naturally; stripping it lets the part parse
        // like the others.
        if (part.rfind("else ", 0) == 0) part = part.substr(5);
        const std::size_t at = part.find(" if ");
        if (at == std::string::npos) {
            otherwise = FieldIn(part, c);
        } else if (Condition(part.substr(at + 4), c)) {
            return FieldIn(part.substr(0, at), c);
        }
    }
    // A cell whose conditions all fail and that has no plain alternative is a table error, so the
    // test fails and the key is treated as doing nothing.
    if (!otherwise) ADD_FAILURE() << "no plain alternative in " << cell;
    return otherwise.value_or(kNothing);
}

// One line of a cursor table: the page, the field the cursor starts on, and the cells for Up,
// Down, Left and Right.
struct Row {
    Page page;
    int field;
    std::string up, down, left, right;
};

// Returns the written rows plus the generated LOWER and UPPER limit rows of BIN SETUP.
std::vector<Row> CursorTables() {
    const Page p1 = Page::MeasDisplay, p2 = Page::MeasSetup, p4 = Page::BinMeas,
               p5 = Page::BinSetup, p6 = Page::BinCount;
    std::vector<Row> rows = {
        {p1, 0, "—", "1; — if L", "—", "4"},
        {p1, 1, "0", "2; 0 if D", "—", "5"},
        {p1, 2, "1", "3", "—", "6"},
        {p1, 3, "2", "0", "—", "7"},
        {p1, 4, "—", "5", "0", "—"},
        {p1, 5, "4", "6", "1; — if L", "—"},
        {p1, 6, "5", "7", "2; — if L", "—"},
        {p1, 7, "6", "0", "3; — if L", "—"},

        {p2, 0, "—", "1", "—", "—"},
        {p2, 1, "0", "2; 7 if D", "—", "9"},
        {p2, 2, "1", "3", "—", "10"},
        {p2, 3, "2", "4", "—", "11"},
        {p2, 4, "3", "5", "—", "12"},
        {p2, 5, "4", "6", "—", "13"},
        {p2, 6, "5", "7", "—", "14"},
        {p2, 7, "6; 1 if D", "8; 0 if D", "—", "15 if M and not D; else —"},
        {p2, 8, "7", "—", "—", "—"},
        {p2, 9, "—", "10", "1", "—"},
        {p2, 10, "9", "11", "2; — if D", "—"},
        {p2, 11, "10", "12", "3; — if D", "—"},
        {p2, 12, "11", "13; 7 if D", "4; — if D", "—"},
        {p2, 13, "12", "14", "5", "—"},
        {p2, 14, "13", "15 if M; else —", "6", "—"},
        {p2, 15, "14", "8", "7", "—"},

        {p4, 0, "—", "1; 8 if L", "—", "4"},
        {p4, 1, "0", "2; 8 if D", "—", "5"},
        {p4, 2, "1", "3", "—", "6"},
        {p4, 3, "2", "8", "—", "7"},
        {p4, 4, "—", "5", "0", "8"},
        {p4, 5, "4", "6", "1; — if L", "—"},
        {p4, 6, "5", "7", "2; — if L or D", "—"},
        {p4, 7, "6", "9; 8 if D", "3; — if L or D", "—"},
        {p4, 8, "0 if L; else 1 if D; else 3", "0", "—", "9; — if D"},
        {p4, 9, "7", "0", "8", "—"},

        {p5, 0, "—", "1", "—", "16"},
        {p5, 1, "0", "2", "—", "14"},
        {p5, 2, "1", "3", "—", "15"},
        {p5, 3, "2", "4", "—", "—"},
        {p5, 13, "3 + B", "0", "—", "28"},
        {p5, 14, "0", "15; 3 if D", "1", "17"},
        {p5, 15, "14", "3", "2", "18"},
        {p5, 16, "—", "17; 3 if D", "0", "—"},
        {p5, 17, "16", "18", "14", "—"},
        {p5, 18, "17", "3", "15", "—"},
        {p5, 19, "3", "", "4", "—"},
        {p5, 28, "18 + B", "0", "13", "—"},

        {p6, 0, "—", "1", "—", "—"},
        {p6, 1, "0", "—", "—", "—"},
    };
    // The limit columns: LOWER bins 1..9 are fields 4..12, UPPER bins 2..9
    // fields 20..27. Down goes to the next bin while this one is below the
    // last in use, then to the 2nd row if A and not D, else to the title.
    const auto down = [](int field, int bin, int secondRow) {
        // For example, down(4, 1, 13) gives "5 if B > 1; else 13 if A and not D; else 0". With B
        // 1, A on and D off, that evaluates to 13.
        return std::to_string(field + 1) + " if B > " + std::to_string(bin) + "; else " +
               std::to_string(secondRow) + " if A and not D; else 0";
    };
    // LOWER bin n is field n + 3. Up goes to the field before, and Right goes to the UPPER field
    // of the same bin, field + 15; for bin 1, field 4 has up "3" and right "19".
    for (int bin = 1; bin <= 9; ++bin) {
        const int field = bin + 3;
        rows.push_back({p5, field, std::to_string(field - 1), down(field, bin, 13), "—",
                        std::to_string(field + 15)});
    }
    // Field 19, the UPPER field of bin 1, has an empty Down cell in the literal. It gets the
    // generated rule here with bin 1, so Down goes to 20 only when B > 1, and otherwise to 28 or
    // the title.
    for (Row& row : rows) {
        if (row.page == p5 && row.field == 19) row.down = down(19, 1, 28);
    }
    // UPPER bin n is field n + 18, and Left goes back to its LOWER field, field - 15. Bin 2 is
    // field 20, with up "19" and left "5".
    for (int bin = 2; bin <= 9; ++bin) {
        const int field = bin + 18;
        rows.push_back({p5, field, std::to_string(field - 1), down(field, bin, 28),
                        std::to_string(field - 15), "—"});
    }
    return rows;
}

class CursorTest : public test::PanelFixture {
  protected:
    // Sets lastCursorField as well, so the table test can see that both fields change on a move.
    // Clearing the calls leaves only what the next key press records.
    void at(Page page, int field) {
        state().page.set(page);
        state().navigation.cursorField = Field{field};
        state().navigation.lastCursorField = Field{field};
        actions.calls.clear();
    }
    // Puts a numeric entry of "-12" in progress, with its strip visible and its edit text filled,
    // so a test can check that a key throws it away.
    void openEntry() {
        state().entry.inProgress = true;
        state().entry.text = "-12";
        state().entry.minus = true;
        screen.setVisible(kEntryStrip, true);
        screen.setText(kEntryEdit, "-12");
    }
    void expectEntryCancelled() {
        EXPECT_FALSE(state().entry.inProgress);
        EXPECT_EQ(state().entry.text, "");
        EXPECT_FALSE(state().entry.minus);
        EXPECT_FALSE(screen.control(kEntryStrip).visible);
        EXPECT_EQ(screen.control(kEntryEdit).text, "");
    }
    // The tests read an empty result as a colour that was left unset on that control.
    std::optional<std::uint32_t> back(const std::string& control) const {
        return screen.control(control).backColor;
    }
    std::optional<std::uint32_t> font(const std::string& control) const {
        return screen.control(control).fontColor;
    }
};

// Covers every row, every cursor key, all 8 combinations of D, L and A, three monitor pairs and,
// on BIN SETUP, every bin count from 1 to 9.
TEST_F(CursorTest, EveryFieldMovesAsItsTableSaysUnderEveryCondition) {
    const Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right};
    // M is true when monitor1 is 6 or monitor2 is 7. The pair {4, 7} makes M true through MON 2,
    // and {0, 0} leaves it false.
    const std::pair<int, int> monitors[] = {{0, 0}, {measure::kMonitorAbs, 0}, {4, 7}};
    for (const Row& row : CursorTables()) {
        const std::string cells[] = {row.up, row.down, row.left, row.right};
        const int binCounts = row.page == Page::BinSetup ? 9 : 1;
        for (int d = 0; d < 4; ++d) {
            // Bit 0 is D, bit 1 is L and bit 2 is A; for example, flags 5 means D and A without L.
            for (int flags = 0; flags < 8; ++flags) {
                for (const auto& [monitor1, monitor2] : monitors) {
                    for (int bins = 1; bins <= binCounts; ++bins) {
                        const Conditions c{(flags & 1) != 0, (flags & 2) != 0,
                                           monitor1 == 6 || monitor2 == 7, (flags & 4) != 0, bins};
                        MeasurementSettings& settings = state().settings;
                        // D is set by switching the function between DCR and Cs-Rs.
                        settings.function = c.D ? measure::Function::Dcr : measure::Function::CsRs;
                        settings.logRunning = c.L;
                        settings.monitor1 = monitor1;
                        settings.monitor2 = monitor2;
                        state().comparator.auxOn = c.A;
                        state().comparator.binCount = bins;
                        at(row.page, row.field);

                        panel.pressKey(keys[d]);

                        const int expected = Evaluate(cells[d], c);
                        std::ostringstream where;
                        where << "page " << static_cast<int>(row.page) << " field " << row.field
                              << " key " << d + 1 << " D" << c.D << " L" << c.L << " M" << c.M
                              << " A" << c.A << " B" << bins;
                        // When the table says nothing, the cursor stays and nothing is recorded.
                        // Otherwise both cursor fields move, and the last recorded call is the
                        // soft-key redraw.
                        if (expected == kNothing) {
                            ASSERT_EQ(state().navigation.cursorField, Field{row.field})
                                << where.str();
                            ASSERT_THAT(actions.calls, IsEmpty()) << where.str();
                        } else {
                            ASSERT_EQ(state().navigation.cursorField, Field{expected})
                                << where.str();
                            ASSERT_EQ(state().navigation.lastCursorField, Field{expected})
                                << where.str();
                            ASSERT_FALSE(actions.calls.empty()) << where.str();
                            ASSERT_EQ(actions.calls.back(), "SoftKeyDispatch 0") << where.str();
                        }
                    }
                }
            }
        }
    }
    EXPECT_THAT(lines(), IsEmpty());  // moving sends nothing by itself
}

TEST_F(CursorTest, FieldsLightUpLimeAndFallBackToTheirBand) {
    struct Case {
        Page page;
        int from;
        Key on;
        int field;
        Key off;
        const char* control;
        bool navy;
    };
    const Case cases[] = {
        {Page::MeasDisplay, 1, Key::Down, 2, Key::Down, "MeasDispFreqLab", false},
        {Page::MeasSetup, 4, Key::Down, 5, Key::Down, "MeasSetupBiasLab", true},
        {Page::MeasSetup, 6, Key::Down, 7, Key::Down, "MeasSetupDelayLab", false},
        {Page::MeasSetup, 11, Key::Down, 12, Key::Down, "MeasSetupAvgLab", true},
        {Page::MeasSetup, 12, Key::Down, 13, Key::Down, "MeasSetupMon1Lab", true},
        {Page::BinMeas, 3, Key::Down, 8, Key::Up, "BinMeasCompLab", false},
        {Page::BinSetup, 3, Key::Down, 4, Key::Down, "BinSetupLowLab1", true},
        {Page::BinSetup, 6, Key::Down, 7, Key::Down, "BinSetupLowLab4", false},
        {Page::BinSetup, 24, Key::Down, 25, Key::Up, "BinSetupUpLab7", true},
        {Page::BinSetup, 14, Key::Right, 17, Key::Down, "BinSetupBeepLab", false},
        {Page::BinCount, 0, Key::Down, 1, Key::Up, "BinCountParaLab", false},
    };
    // Cs-Rs keeps D off, and 9 bins makes every limit row reachable. For instance, field 24 (UPPER
    // bin 6) goes down to 25 only while B > 6.
    state().settings.function = measure::Function::CsRs;
    state().comparator.binCount = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        at(c.page, c.from);
        panel.pressKey(c.on);
        ASSERT_EQ(state().navigation.cursorField, Field{c.field});
        EXPECT_EQ(back(c.control), kLime);
        EXPECT_EQ(font(c.control), kBlack);
        panel.pressKey(c.off);
        EXPECT_EQ(font(c.control), kLime);
        // After the cursor leaves, the font turns lime again, and the background returns to navy
        // or black depending on the band the control sits in.
        EXPECT_EQ(back(c.control), c.navy ? kNavy : kBlack);
    }

    // The title inverts: black on white under the cursor, white on black otherwise.
    at(Page::BinMeas, 1);
    // Up from field 1 of BIN MEAS lands on the title, field 0, and Right from the title then moves
    // on to field 4.
    panel.pressKey(Key::Up);
    EXPECT_EQ(back("BinMeasLab"), kWhite);
    EXPECT_EQ(font("BinMeasLab"), kBlack);
    panel.pressKey(Key::Right);
    EXPECT_EQ(back("BinMeasLab"), kBlack);
    EXPECT_EQ(font("BinMeasLab"), kWhite);
}

TEST_F(CursorTest, PictureFieldsAreAppliedAgainAndOnlyZThetaAndPictureMonitorsSend) {
    MeasurementSettings& settings = state().settings;
    // These values show up in the expected calls: range HOLD 4, source resistance 2, and nominal
    // 4700000 with unit 2.
    settings.range = {RangeMode::Hold, 4};
    settings.sourceResistance = 2;
    settings.nominal = 4'700'000;
    settings.nominalUnit = 2;
    struct Case {
        const char* label;
        Page page;
        int from;
        Key key;
        measure::Function function;
        int monitor1, monitor2;
        std::vector<std::string> calls;  // besides the soft-key redraw
        const char* control;
        bool recoloured;  // a text field; a picture keeps its colours
    };
    const Case cases[] = {
        {"FUNC Z-θr of MEAS DISPLAY",
         Page::MeasDisplay,
         0,
         Key::Down,
         measure::Function::ZThetaR,
         0,
         0,
         {"SetFunction 13"},
         "MeasDispFuncLab",
         false},
        {"FUNC Z-θd of BIN SETUP",
         Page::BinSetup,
         0,
         Key::Right,
         measure::Function::ZThetaD,
         0,
         0,
         {"SetFunction 14"},
         "BinSetupFuncLab",
         false},
        {"FUNC Cs-Rs is a text",
         Page::BinMeas,
         0,
         Key::Down,
         measure::Function::CsRs,
         0,
         0,
         {},
         "BinMeasFuncLab",
         true},
        {"RANGE of BIN MEAS",
         Page::BinMeas,
         4,
         Key::Down,
         measure::Function::CsRs,
         0,
         0,
         {"SetRange HOLD 4 No_Send"},
         "BinMeasRangeLab",
         true},
        {"RANGE of MEAS SETUP",
         Page::MeasSetup,
         1,
         Key::Right,
         measure::Function::CsRs,
         0,
         0,
         {"SetRange HOLD 4 No_Send"},
         "MeasSetupRangeLab",
         true},
        {"SRC RES",
         Page::MeasSetup,
         3,
         Key::Down,
         measure::Function::CsRs,
         0,
         0,
         {"SetSourceResistance 2 No_Send"},
         "MeasSetupSRCIma",
         false},
        {"MON 1 on ABS",
         Page::MeasSetup,
         12,
         Key::Down,
         measure::Function::CsRs,
         6,
         0,
         {"SetMonitor Mon1 6"},
         "MeasSetupMon1Lab",
         false},
        {"MON 1 on Vac is a text",
         Page::MeasSetup,
         12,
         Key::Down,
         measure::Function::CsRs,
         4,
         0,
         {},
         "MeasSetupMon1Lab",
         true},
        {"MON 1 on θr, then MON 2 on θd",
         Page::MeasSetup,
         13,
         Key::Down,
         measure::Function::CsRs,
         8,
         9,
         {"SetMonitor Mon1 8", "SetMonitor Mon2 9"},
         "MeasSetupMon2Lab",
         false},
        {"NOMINAL of MEAS SETUP, from MON 2 on REL",
         Page::MeasSetup,
         14,
         Key::Down,
         measure::Function::CsRs,
         0,
         7,
         {"SetMonitor Mon2 7", "ShowCompValue 4700000 2 15 Now No_Send"},
         "MeasSetupNomLab",
         true},
        {"NOMINAL of BIN SETUP",
         Page::BinSetup,
         1,
         Key::Right,
         measure::Function::CsRs,
         0,
         0,
         {"ShowCompValue 4700000 2 14 Now No_Send"},
         "BinSetupNomLab",
         true},
    };
    // A marker colour set before each press. If it is still there afterwards, the move left that
    // control's background alone.
    constexpr std::uint32_t kUntouched = 0x123456;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        settings.function = c.function;
        settings.monitor1 = c.monitor1;
        settings.monitor2 = c.monitor2;
        at(c.page, c.from);
        screen.setBackColor(c.control, kUntouched);
        panel.pressKey(c.key);
        std::vector<std::string> expected = c.calls;
        // Every move ends with the soft-key redraw, so it is appended after each case's own calls.
        expected.push_back("SoftKeyDispatch 0");
        EXPECT_EQ(actions.calls, expected);
        EXPECT_EQ(back(c.control), c.recoloured ? kLime : kUntouched);
    }

    // Leaving redraws them in their normal look.
    settings.function = measure::Function::CsRs;
    // Down from field 15 goes to 8. Leaving the nominal field redraws it with "Before" instead of
    // the "Now" used on entry.
    at(Page::MeasSetup, 15);
    panel.pressKey(Key::Down);
    EXPECT_THAT(actions.calls,
                ElementsAre("ShowCompValue 4700000 2 15 Before No_Send", "SoftKeyDispatch 0"));
    at(Page::MeasDisplay, 5);
    panel.pressKey(Key::Up);
    // Up from field 5 goes to 4, and the only call besides the soft-key redraw is the range being
    // set again without sending.
    EXPECT_THAT(actions.calls, ElementsAre("SetRange HOLD 4 No_Send", "SoftKeyDispatch 0"));
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(CursorTest, LimitsComeFromTheTableOfTheModeAndMarkTheirBinCountCopy) {
    ComparatorLimits& limits = state().comparator.limits;
    // The expected calls show that entering field 5 (LOWER bin 2) reads index 1 of the table for
    // the current mode. Entering field 28 reads index 9 of the absolute upper table.
    limits.absLowerValue[1] = 12345;
    limits.absLowerUnit[1] = 2;
    limits.perLowerValue[1] = -500;
    limits.seqLowerValue[1] = 777;
    limits.seqLowerUnit[1] = 3;
    limits.absUpperValue[9] = 250;
    limits.absUpperUnit[9] = 4;
    state().settings.function = measure::Function::CsRs;
    state().comparator.binCount = 2;
    state().comparator.auxOn = true;
    struct Case {
        measure::CompMode mode;
        const char* lowerOfBin2;
    };
    // The Percent case expects unit 1 although no percent unit is set here.
    const Case cases[] = {
        {measure::CompMode::Absolute, "ShowCompValue 12345 2 5 Now No_Send"},
        {measure::CompMode::Percent, "ShowCompValue -500 1 5 Now No_Send"},
        {measure::CompMode::Sequential, "ShowCompValue 777 3 5 Now No_Send"},
    };
    for (const Case& c : cases) {
        state().comparator.mode = c.mode;
        at(Page::BinSetup, 4);
        panel.pressKey(Key::Down);
        // Three calls: the field being left, the field being entered (checked at index 1), and the
        // soft-key redraw.
        ASSERT_EQ(actions.calls.size(), 3u);
        EXPECT_EQ(actions.calls[1], c.lowerOfBin2);
    }
    // With two bins in use, only the BIN COUNT lower labels of bins 1 and 2 are marked white; bin
    // 3 is left unset.
    EXPECT_EQ(font("BinCountLowLab1"), kWhite);
    EXPECT_EQ(font("BinCountLowLab2"), kWhite);
    EXPECT_FALSE(font("BinCountLowLab3").has_value());

    state().comparator.mode = measure::CompMode::Absolute;
    // Right from field 13 goes to 28. The redraw of 13 shows absolute lower index 9, which still
    // holds 0 with unit 1; the entry to 28 shows 250 with unit 4.
    at(Page::BinSetup, 13);
    panel.pressKey(Key::Right);
    EXPECT_THAT(actions.calls,
                ElementsAre("ShowCompValue 0 1 13 Before No_Send",
                            "ShowCompValue 250 4 28 Now No_Send", "SoftKeyDispatch 0"));
    EXPECT_EQ(font("BinCountLowLab2nd"), kWhite);
    EXPECT_EQ(font("BinCountUpLab2nd"), kWhite);
    EXPECT_FALSE(back("BinCountUpLab2nd").has_value());  // its own background stays
}

TEST_F(CursorTest, ACursorKeyCancelsAnEntryAndStillMoves) {
    openEntry();
    panel.pressKey(Key::Down);
    expectEntryCancelled();
    // Down from the fixture's starting field goes to field 1 even though it also cancels the
    // entry.
    EXPECT_EQ(state().navigation.cursorField, Field{1});

    // A move the table forbids still throws the entry away, and redraws nothing.
    openEntry();
    // The first press left calls recorded, so they are cleared to see only what the forbidden Left
    // records.
    actions.calls.clear();
    panel.pressKey(Key::Left);
    expectEntryCancelled();
    EXPECT_EQ(state().navigation.cursorField, Field{1});
    EXPECT_THAT(actions.calls, IsEmpty());

    // ENLARGE DISPLAY has no fields: the keys only cancel.
    at(Page::EnlargeDisplay, 0);
    for (const Key key : {Key::Up, Key::Down, Key::Left, Key::Right}) {
        openEntry();
        panel.pressKey(key);
        expectEntryCancelled();
        EXPECT_EQ(state().navigation.cursorField, kTitleField);
        EXPECT_THAT(actions.calls, IsEmpty());
    }
}

TEST_F(CursorTest, NothingMovesWhileThePanelIsOff) {
    // Power turns the panel off first; `at` and openEntry come after, so the Down press is the
    // only input received while the panel is off. The entry stays in progress and nothing is
    // recorded.
    panel.pressKey(Key::Power);
    ASSERT_FALSE(link.state().PowerOn);
    at(Page::MeasDisplay, 0);
    openEntry();
    panel.pressKey(Key::Down);
    EXPECT_EQ(state().navigation.cursorField, kTitleField);
    EXPECT_TRUE(state().entry.inProgress);
    EXPECT_THAT(actions.calls, IsEmpty());
}

}  // namespace
}  // namespace kvx::panel
