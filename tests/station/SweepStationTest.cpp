// `kvx4000 sweep` on the simulated instrument in virtual time, under a
// QCoreApplication only.
#include "results/History.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "station/StationOptions.h"
#include "station/SweepStation.h"
#include "tests/run/NoView.h"
#include "tests/run/SessionScenario.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sstream>

namespace kvx::station {
namespace {

using testing::HasSubstr;

class SweepStationTest : public testing::Test {
  protected:
    // Default options with the session's point count, so the lines sent end with
    // kSessionSweepLines.
    SweepStationOptions threePoints() const {
        SweepStationOptions options;
        options.points = test::kSessionSweepPoints;
        return options;
    }
    // Simulated KVX-4100, waits advanced on the virtual clock and runs stored in the test
    // directory; interrupted is passed through unchanged and by default always returns false.
    int run(
        SweepStationOptions options, std::function<bool()> interrupted = [] { return false; }) {
        options.device.choice.simulatedModel = "KVX-4100";
        run::RecordingSettings recording;
        recording.store.localFile = dir.filePath("Results.sqlite");
        recording.programVersion = "test";
        return RunSweepStation(options, clock, port,
                               {out, err, in, false, std::move(interrupted),
                                [this](int ms) { clock.runFor(ms); }, recording});
    }
    // Parses all of standard output as one JSON object, which only works when the JSON record is
    // the only thing written to out.
    QJsonObject jsonRecord() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    }
    // Failures are reported through EXPECT and a default RunRecord comes back, so the caller's
    // status checks fail instead of dereferencing nothing.
    results::RunRecord recorded(const QString& uuid) const {
        QString error;
        const std::unique_ptr<results::History> history =
            results::History::OpenLocal(dir.filePath("Results.sqlite"), error);
        EXPECT_TRUE(history) << error.toStdString();
        const std::optional<results::RunRecord> record =
            history ? history->run(uuid) : std::nullopt;
        EXPECT_TRUE(record) << "not recorded: " << uuid.toStdString();
        return record.value_or(results::RunRecord{});
    }
    // What the simulated instrument received, with poll lines removed, for comparing with the
    // window's transcript.
    std::vector<std::string> sent() const {
        return test::LinesWithoutPolls(port.instrument().received());
    }

    QTemporaryDir dir;
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
};

// What the window's program sends for the same sweep: COM 1, POWER, the
// Sweep Graph soft key, three points on the "Sweep Parameter" page, "Start",
// the end.
std::vector<std::string> TabTranscript() {
    // A clock and port of its own, so the window's lines are recorded apart from the fixture's
    // instrument.
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    run::NoView view;
    run::Program program{{clock, port, dialogs, screen, view, {}, {}}};
    program.connection().ok(0, 4);
    program.handlers().run([&] { program.frontPanel().pressKey(panel::Key::Power); });
    // Half a second of virtual time passes after POWER before the soft key is pressed.
    clock.runFor(500);
    program.handlers().run([&] { program.frontPanel().pressKey(panel::Key::Soft4); });
    sweep::SweepParameterPanel& panel = program.sweepPanel();
    panel.open(sweep::PanelPage::SweepParameter);
    panel.setText(sweep::SweepEdit::Points, test::kSessionSweepPoints);
    panel.ok(program.sweepTable(), program.sweepGraph());
    program.handlers().run([&] { program.sweepRun().StartSweep(); });
    // At most two virtual minutes, stepped 10 ms at a time, so a sweep that never goes idle cannot
    // loop forever.
    const std::int64_t end = clock.nowMs() + 120'000;
    while (!program.runState().runIdle() && clock.nowMs() < end) clock.runFor(10);
    clock.runFor(50);
    program.quit();
    return test::LinesWithoutPolls(port.instrument().received());
}

TEST_F(SweepStationTest, SendsWhatTheTabSendsAndTellsEveryPoint) {
    SweepStationOptions options = threePoints();
    options.identity.serial = "C-7";
    options.jsonFile = "-";
    options.resultFile = dir.filePath("c7_SweepGraphResult.txt").toStdString();

    EXPECT_EQ(run(options), kAllPassed) << err.str();

    const std::vector<std::string> lines = sent();
    // Line for line, the station must send exactly what the window sends for the same sweep.
    EXPECT_THAT(lines, testing::ElementsAreArray(TabTranscript()));
    const std::vector<std::string> end = test::Joined({test::kSessionSweepLines, test::kQuitLines});
    // The sent lines must end with the session's sweep lines and then the quit lines; the size
    // check keeps the iterator arithmetic below inside the vector.
    ASSERT_GE(lines.size(), end.size());
    EXPECT_THAT(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(end.size()),
                                         lines.end()),
                testing::ElementsAreArray(end));

    // The capacitor reads a few ppm high at the top frequencies.
    EXPECT_THAT(err.str(), testing::MatchesRegex("point 1/3  Cs-Rs  1.000 kHz  1.00 V  100.00. nF\n"
                                                 "point 2/3  Cs-Rs  50.50 kHz  1.00 V  100.00. nF\n"
                                                 "point 3/3  Cs-Rs  100.0 kHz  1.00 V  100.00. nF\n"
                                                 "C-7: complete, 3 of 3 points measured\n"));
    const QJsonObject record = jsonRecord();
    EXPECT_EQ(record["kind"].toString(), "sweep");
    EXPECT_EQ(record["status"].toString(), "complete");
    EXPECT_EQ(record["passed"].toInt(), 3);
    const QJsonArray rows = record["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    // Point 2 of the three-point sweep from 1 to 100 kHz lies halfway: 1 + (100 - 1) / 2 = 50.5
    // kHz.
    EXPECT_DOUBLE_EQ(rows[1].toObject()["frequency_Hz"].toDouble(), 50'500.0);
    EXPECT_DOUBLE_EQ(rows[2].toObject()["level"].toObject()["value"].toDouble(), 1.0);
    EXPECT_NEAR(rows[2].toObject()["primary"].toObject()["value"].toDouble(), 100e-9, 1e-9);

    QFile result(QString::fromStdString(options.resultFile));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QByteArray bytes = result.readAll();
    // The result file uses CRLF line ends, with the banner and the END marker as its frame.
    EXPECT_TRUE(bytes.contains("**********Sweep_Graph_Result**********\r\n"));
    EXPECT_TRUE(bytes.contains("100.000     nF"));
    EXPECT_TRUE(bytes.endsWith("**********END**********\r\n"));

    const results::RunRecord stored = recorded(record["uuid"].toString());
    EXPECT_EQ(stored.kind, results::RunKind::Sweep);
    EXPECT_EQ(stored.status, results::RunStatus::Complete);
    EXPECT_EQ(stored.info.dutSerial, "C-7");
}

// Each refusal of the "Sweep Parameter" page, with its own message, before
// the instrument is switched on.
TEST_F(SweepStationTest, AFieldThePageRefusesIsItsMessageAndExit4) {
    struct Case {
        std::function<void(SweepStationOptions&)> set;
        std::string message;
    };
    // Each case changes one or two fields; the expected message is the page's own text, compared
    // character for character with its doubled spaces.
    const Case cases[] = {
        {[](SweepStationOptions& o) { o.end = "150"; },
         " ''End'' over  range! 0.01 kHz <= End <= 100 kHz !"},
        {[](SweepStationOptions& o) {
             o.start = "50";
             o.end = "10";
         },
         " '' Start '' over  range! Start <= End !"},
        {[](SweepStationOptions& o) { o.points = "1001"; },
         " ''Point'' over  range!  1 <= Point <= 1000 !"},
        {[](SweepStationOptions& o) {
             // In a current-level sweep End is in mA, limited to 0.1 to 20 mA, so 25 is refused.
             o.type = sweep::SweepType::CurrentLevel;
             o.end = "25";
         },
         " ''End'' over  range! 0.1 mA <= End <= 20 mA !"},
        {[](SweepStationOptions& o) { o.fixedLevel = "3"; },
         " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !"},
        {[](SweepStationOptions& o) { o.start = "1k"; },
         "'1k' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The fixture and its instrument are shared by every case, so the received lines and the
        // error text are cleared each time.
        port.instrument().clearReceived();
        err.str("");
        SweepStationOptions options;
        c.set(options);
        EXPECT_EQ(run(options), kBadArguments);
        EXPECT_EQ(err.str(), "kvx4000: " + c.message + "\n");
        // Identification only: the instrument is not switched on.
        const std::vector<std::string> identification(test::kSessionListLines.begin(),
                                                      test::kSessionListLines.begin() + 7);
        EXPECT_THAT(sent(),
                    testing::ElementsAreArray(test::Joined({identification, test::kQuitLines})));
    }
}

TEST_F(SweepStationTest, TheCommandLineIsReadOrRefused) {
    // Every case here is given --simulate first, so the parse tests only the words listed.
    const auto parse = [](std::vector<std::string> words) {
        words.insert(words.begin(), "--simulate");
        return ParseSweepStationOptions(words);
    };
    const Parsed<SweepStationOptions> level =
        parse({"--type", "level", "--level-unit", "mA", "--frequency", "10", "--spacing", "log",
               "--function", "Ls-Rs", "--fit", "auto", "--csv", "-"});
    EXPECT_EQ(level.error, "");
    EXPECT_EQ(level.options.type, sweep::SweepType::CurrentLevel);
    EXPECT_EQ(level.options.function, measure::Function::LsRs);
    EXPECT_EQ(level.options.fixedFrequency, "10");
    EXPECT_EQ(level.options.spacing, sweep::Spacing::Logarithmic);

    // Refused: an unknown type, function, fit or spacing, --level with a level sweep, --frequency
    // on the default sweep, --csv and --json both to standard output, and a bare word.
    for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
             {"--type", "impedance"},
             {"--type", "level", "--level", "1"},
             {"--frequency", "1"},
             {"--function", "Cs-Q"},
             {"--fit", "F"},
             {"--spacing", "exp"},
             {"--csv", "-", "--json", "-"},
             {"list.txt"},
         }) {
        EXPECT_NE(parse(refused).error, "") << testing::PrintToString(refused);
    }
    EXPECT_NE(ParseSweepStationOptions({}).error, "");
}

// Four points by equal ratio from 0.1 to 100 kHz: the ratio is (100 / 0.1)^(1/3) = 10, giving 100
// Hz, 1 kHz, 10 kHz and 100 kHz.
TEST_F(SweepStationTest, ALogarithmicSweepSpreadsItsPointsByRatio) {
    SweepStationOptions options;
    options.spacing = sweep::Spacing::Logarithmic;
    options.start = "0.1";
    options.end = "100";
    options.points = "4";
    options.jsonFile = "-";
    options.quiet = true;
    EXPECT_EQ(run(options), kAllPassed) << err.str();
    const QJsonArray rows = jsonRecord()["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    const double expected[] = {100.0, 1'000.0, 10'000.0, 100'000.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rows[i].toObject()["frequency_Hz"].toDouble(), expected[i], 1e-6);
    }
    EXPECT_EQ(jsonRecord()["sweep"].toObject()["spacing"].toString(), "log");
}

TEST_F(SweepStationTest, TheAnalysisCsvAndTheFitOfTheSweep) {
    SweepStationOptions options;
    options.start = "0.1";
    options.end = "100";
    options.points = "20";
    options.spacing = sweep::Spacing::Logarithmic;
    // CSV goes to standard output and JSON to a file, so out holds only the header and one line
    // per point, 21 lines for 20 points.
    options.csvFile = "-";
    options.jsonFile = dir.filePath("sweep.json").toStdString();
    // Model D is fitted to the twenty points, and its C must come out near the capacitor's 100 nF.
    options.fit = "D";
    options.quiet = true;
    EXPECT_EQ(run(options), kAllPassed) << err.str();

    std::istringstream csv(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_THAT(lines[0], testing::StartsWith("frequency_Hz,function,primary,secondary,Z_ohm"));
    EXPECT_THAT(lines[1], testing::StartsWith("100,Cs-Rs,"));

    EXPECT_THAT(err.str(), HasSubstr("fit: model D, Rs = "));
    EXPECT_THAT(err.str(), HasSubstr("C = 100.0"));
    EXPECT_THAT(err.str(), HasSubstr("nF, RMS relative residual "));
    QFile json(dir.filePath("sweep.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject fit = QJsonDocument::fromJson(json.readAll()).object()["fit"].toObject();
    EXPECT_EQ(fit["model"].toString(), "D");
    EXPECT_NEAR(fit["elements"].toObject()["C"].toDouble(), 100e-9, 1e-9);
}

TEST_F(SweepStationTest, AFitThatCannotBeMadeSaysWhyAndTheSweepStands) {
    SweepStationOptions options = threePoints();
    // A fit is asked for on a voltage-level sweep; the reason it failed goes after "no fit: " and
    // into fit_error, yet the sweep still exits kAllPassed and the record has no fit.
    options.type = sweep::SweepType::VoltageLevel;
    options.fit = "auto";
    options.jsonFile = "-";
    EXPECT_EQ(run(options), kAllPassed) << err.str();
    EXPECT_THAT(err.str(), HasSubstr("\nno fit: "));
    EXPECT_FALSE(jsonRecord()["fit_error"].toString().isEmpty());
    EXPECT_FALSE(jsonRecord().contains("fit"));
}

TEST_F(SweepStationTest, InterruptedAfterThePointUnderWayCompletes) {
    SweepStationOptions options;
    options.points = "10";
    options.jsonFile = "-";
    // Interrupted once point 2's progress line is written; the point under way still completes, so
    // 2 to 9 rows are kept.
    EXPECT_EQ(run(options, [this] { return err.str().find("point 2/10") != std::string::npos; }),
              kInterrupted);
    const QJsonObject record = jsonRecord();
    EXPECT_EQ(record["status"].toString(), "terminated");
    const int measured = record["rows"].toArray().size();
    EXPECT_GE(measured, 2);
    EXPECT_LT(measured, 10);
    EXPECT_THAT(err.str(), HasSubstr("sweep: terminated, " + std::to_string(measured) +
                                     " of 10 points measured"));
    EXPECT_EQ(recorded(record["uuid"].toString()).status, results::RunStatus::Terminated);
    // The quit lines are still sent after an interruption.
    EXPECT_THAT(sent(), testing::IsSupersetOf(test::kQuitLines));
}

TEST_F(SweepStationTest, AVanishedInstrumentKeepsThePointsMeasured) {
    SweepStationOptions options;
    options.points = "10";
    options.jsonFile = "-";
    EXPECT_EQ(run(options,
                  [this] {
                      // Unplugs once point 1 is printed and never asks to interrupt, so the run
                      // ends on the lost instrument with one row kept.
                      if (err.str().find("point 1/10") != std::string::npos) port.unplug();
                      return false;
                  }),
              kInstrumentLost);
    const QJsonObject record = jsonRecord();
    EXPECT_EQ(record["status"].toString(), "off-line");
    EXPECT_EQ(record["rows"].toArray().size(), 1);
    // The summary comes first, then the lost-instrument message, each ending with a line feed.
    EXPECT_THAT(err.str(), HasSubstr("sweep: off-line, 1 of 10 points measured\n"
                                     "kvx4000: the instrument went off line\n"));
    EXPECT_EQ(recorded(record["uuid"].toString()).status, results::RunStatus::OffLine);
}

}  // namespace
}  // namespace kvx::station
