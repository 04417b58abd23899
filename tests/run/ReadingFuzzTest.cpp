// Random answers to the front panel's polls: whole, late, split, cut, glued,
// garbage, overlong, with an upper-case "E" or none at all, at every length
// the instrument gives in any comparator state. Polling never stops for
// long, and no value shows that no well-formed answer carried.
#include "run/Program.h"

#include "panel/ReadingDisplay.h"
#include "seams/ScriptedDialogs.h"
#include "tests/link/ScriptedPort.h"
#include "tests/panel/PollAnswers.h"
#include "tests/run/NoView.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace kvx::run {
namespace {

constexpr int kInterval = 100;
constexpr int kSettleMs = 160;  // 1 kHz, FAST, averaging 1

class Fuzzer {
  public:
    explicit Fuzzer(unsigned seed) : random_(seed) {
        std::string error;
        port_.open(1, error);
        program_.link().setBaudCode(5);
        panel::PanelState& state = program_.frontPanel().state();
        const session::Page pages[] = {session::Page::MeasDisplay, session::Page::EnlargeDisplay,
                                       session::Page::BinMeas};
        state.page.set(pages[pick(3)]);
        state.settings.function = *measure::FunctionFromNumber(1 + pick(16));
        state.settings.monitor1 = pick(15);
        state.settings.monitor2 = pick(15);
        state.settings.frequency = 100'000;
        state.settings.speed = measure::Speed::Fast;
        state.settings.average = 1;
        state.comparator.on = pick(2) == 1;
        state.comparator.auxOn = pick(2) == 1;
        program_.lcrTimer().setInterval(kInterval);
        program_.link().startPolling();
    }

    std::string describe() {
        const panel::PanelState& state = program_.frontPanel().state();
        return "page " + std::to_string(static_cast<int>(static_cast<session::Page>(state.page))) +
               ", function " + std::to_string(measure::FunctionNumberOf(state.settings.function)) +
               ", monitors " + std::to_string(state.settings.monitor1) + "/" +
               std::to_string(state.settings.monitor2) + ", comparator " +
               std::to_string(state.comparator.on) + ", aux " +
               std::to_string(state.comparator.auxOn);
    }

    // Plays `ms` of virtual time, answering each poll by `answer`, and checks
    // after every step that polling goes on and that every value in view
    // came from a well-formed answer.
    void play(int ms, bool spoil) {
        for (const std::int64_t end = clock_.nowMs() + ms; clock_.nowMs() < end;) {
            clock_.runFor(5);
            const auto& written = port_.written();
            for (; answered_ < written.size(); ++answered_) {
                const std::string& line = written[answered_].line;
                if (line.rfind("FETC", 0) != 0) continue;
                lastPollMs_ = written[answered_].time;
                answer(line, spoil);
            }
            ASSERT_LE(clock_.nowMs() - lastPollMs_, kSettleMs + 1000 + kInterval + 5)
                << "polling stopped";
            checkShown();
            if (testing::Test::HasFatalFailure()) return;
        }
    }

    std::string primaryShown() const { return screen_.control("PrimaryEdit").text; }
    // The primaries of the answers given since this was last cleared.
    std::set<std::string> recentPrimaries;

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string value(std::size_t width) {
        if (pick(10) == 0) return width == 13 ? "+9.900000e+37" : "+9.90000e+37";
        std::string text = pick(2) ? "+" : "-";
        text += static_cast<char>('0' + pick(10));
        text += '.';
        for (std::size_t digit = 0; digit < width - 7; ++digit) {
            text += static_cast<char>('0' + pick(10));
        }
        const int exponent = pick(31) - 18;
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent) / 10) + std::to_string(std::abs(exponent) % 10);
        return text;
    }

    // The row of the table of answer lengths this panel expects.
    int expectedRow() {
        const panel::PanelState& state = program_.frontPanel().state();
        if (state.settings.function == measure::Function::Dcr) return 0;
        return !state.comparator.on ? 1 : !state.comparator.auxOn ? 2 : 3;
    }

    // An answer to `query` in one of the layouts the instrument gives for
    // it, in this comparator state or (unless `expected`) another; its
    // values are allowed.
    std::string wellFormed(const std::string& query, bool expected) {
        const bool fetch = query == "FETC?";
        const std::size_t width = fetch ? 13 : 12;
        std::size_t values = 1;
        int comparator = 0;  // 0 none, 7 or 14 characters
        if (query == "FETC?" || query == "FETC:IMP?") {
            const int row = expected ? expectedRow() : pick(4);
            values = row == 0 ? 1 : fetch ? 2 : 4;
            comparator = row == 0 ? 7 : row == 1 ? 0 : row == 2 ? 7 : 14;
        }
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < values; ++i) fields.push_back(value(width));
        const char* const verdicts[] = {"BIN 1  ", "OUT    ", "AUX    ", "OFF    "};
        if (comparator > 0) fields.push_back(verdicts[pick(4)]);
        if (comparator == 14) fields.back() += pick(2) ? "2ND IN " : "2ND OUT";
        for (std::size_t i = 0; i < values; ++i) allow(fields[i], query);
        return test::PollAnswer(fields);
    }

    void answer(const std::string& query, bool spoil) {
        const int delay = 1 + pick(3 * kInterval);
        std::string text = wellFormed(query, !spoil);
        switch (spoil ? pick(9) : 0) {
            case 0:  // whole
                port_.arrive(text, delay);
                break;
            case 1: {  // in two chunks
                const std::size_t cut =
                    1 + static_cast<std::size_t>(pick(static_cast<int>(text.size()) - 1));
                port_.arrive(text.substr(0, cut), delay);
                port_.arrive(text.substr(cut), delay + pick(kInterval));
                break;
            }
            case 2:  // cut for good
                port_.arrive(
                    text.substr(0, static_cast<std::size_t>(pick(static_cast<int>(text.size())))),
                    delay);
                break;
            case 3:  // glued to another
                port_.arrive(text + wellFormed(query, false), delay);
                break;
            case 4: {  // garbage before, or nothing but garbage
                std::string garbage;
                for (int n = 1 + pick(80); n > 0; --n) garbage += static_cast<char>(' ' + pick(95));
                port_.arrive(pick(2) ? garbage + text : garbage + "\n", delay);
                break;
            }
            case 5: {  // overlong: characters slipped in before the line feed
                text.insert(text.size() - 1,
                            std::string(1 + pick(20), static_cast<char>('0' + pick(10))));
                port_.arrive(text, delay);
                break;
            }
            case 6:  // upper-case E
                for (char& c : text) c = c == 'e' ? 'E' : c;
                port_.arrive(text, delay);
                break;
            case 7:  // very late: after the poll was given up
                port_.arrive(text, kSettleMs + 1000 + pick(3 * kInterval));
                break;
            default:  // none at all
                break;
        }
    }

    // Every way a value text may show in each of the four edits: as this
    // panel would show it in any field of an answer.
    void allow(const std::string& raw, const std::string& query) {
        const bool fetch = query == "FETC?";
        const std::vector<std::string> fields(fetch ? 2 : 4, raw);
        const panel::PanelState& state = program_.frontPanel().state();
        using measure::PollQuery;
        for (const PollQuery as : {fetch ? PollQuery::Fetch : PollQuery::Impedance,
                                   PollQuery::Monitor1, PollQuery::Monitor2}) {
            const std::optional<measure::PollValues> values = measure::ParsePollAnswer(
                test::PollAnswer(fields), as, panel::FrontPanelLayout(state));
            if (!values) continue;
            seams::ScreenModel scratch;
            measure::LastReading last;
            panel::ShowReading(scratch, state, *values, last);
            for (std::size_t slot = 0; slot < 4; ++slot) {
                const std::string& shown = scratch.control(panel::kReadingEdits[slot]).text;
                if (!shown.empty()) allowed_[slot].insert(shown);
            }
            if (as != PollQuery::Monitor1 && as != PollQuery::Monitor2)
                recentPrimaries.insert(last.primary);
        }
    }

    void checkShown() {
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const std::string& shown = screen_.control(panel::kReadingEdits[slot]).text;
            if (shown.empty()) continue;
            ASSERT_EQ(allowed_[slot].count(shown), 1u)
                << panel::kReadingEdits[slot] << " shows \"" << shown << "\"";
        }
        const std::string& primary = screen_.control("PrimaryEdit").text;
        EXPECT_EQ(screen_.control("MeasDispFunc1ValueSta").text, primary.substr(0, 8));
    }

    std::mt19937 random_;
    seams::VirtualClock clock_;
    test::ScriptedPort port_{clock_};
    seams::ScriptedDialogs dialogs_;
    seams::ScreenModel screen_;
    NoView view_;
    Program program_{{clock_, port_, dialogs_, screen_, view_, {}, {}}};
    std::size_t answered_ = 0;
    std::int64_t lastPollMs_ = 0;
    std::array<std::set<std::string>, 4> allowed_;
};

TEST(ReadingFuzz, PollingGoesOnAndOnlyWellFormedValuesShow) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Fuzzer fuzzer(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + fuzzer.describe());
        fuzzer.play(20'000, true);
        if (testing::Test::HasFatalFailure()) return;
        // Whole answers from here on: one of them is in view soon.
        fuzzer.recentPrimaries.clear();
        fuzzer.play(kSettleMs + 1000 + 5 * kInterval, false);
        if (testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(fuzzer.recentPrimaries.count(fuzzer.primaryShown()), 1u);
    }
}

}  // namespace
}  // namespace kvx::run
