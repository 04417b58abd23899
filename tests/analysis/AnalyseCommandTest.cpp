// "kvx4000 analyse": exit codes, the JSON's shape, the CSV, and the sweep
// file left as it was.
#include "WrittenSweepFile.h"
#include "analysis/AnalyseCommand.h"
#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <sstream>

namespace kvx::analysis {
namespace {

using sim::DeviceUnderTest;

// Each test gets its own temporary folder, so the files it writes never meet those of another
// test.
struct AnalyseCommand : ::testing::Test {
    QTemporaryDir folder;

    std::string path(const char* name) const {
        return QDir(folder.path()).filePath(name).toStdString();
    }

    // A sweep of the part over 10 Hz to 300 kHz saved as the program saves it.
    std::string save(const char* name, const DeviceUnderTest& device, const char* function,
                     int points = 120) {
        // A default setup sweeps the frequency with linear spacing, so 0.01 to 300 kHz is covered
        // in equal steps.
        sweep::SweepSetup setup;
        setup.function = measure::FunctionNamed(function);
        setup.start = 0.01;
        setup.end = 300.0;
        setup.pointCount = points;
        sweep::SweepResultTable table;
        // The schedule is applied first, then run slot 1 is measured on the simulated part, and
        // FileBytes gives the file text as the program saves it.
        table.applySchedule(setup);
        test::MeasureRun(table, device, 1);
        return write(name, test::FileBytes(table));
    }

    std::string write(const char* name, const std::string& bytes) const {
        // EXPECT rather than ASSERT, since the helper returns a value; the path comes back even
        // when writing failed.
        QFile file(QString::fromStdString(path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path(name);
    }

    static std::string readAll(const std::string& file) {
        // An unreadable file reads as empty, so the before-and-after comparisons still run.
        QFile in(QString::fromStdString(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
    }

    int run(const std::vector<std::string>& arguments) {
        // Both streams are emptied first, so each check sees the output of this run alone.
        out.str({});
        err.str({});
        return RunAnalyseCommand(arguments, out, err);
    }

    QJsonObject json() const {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
        // On a parse error the raw output is printed to show what came back.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.str();
        return document.object();
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(AnalyseCommand, FitsAndReportsTheResonanceAsOneJsonObject) {
    // The 10 Hz to 300 kHz schedule steps linearly: only the points from 10 kHz up
    // matter here, where the electrolytic resonates.
    const std::string file =
        save("e_SweepGraphResult.txt", DeviceUnderTest::Electrolytic(), "Cs-Rs");
    // The file's text before the run, compared at the end to show analyse only reads it.
    const std::string before = readAll(file);
    // ASSERT, so the JSON checks below do not run on a failed command.
    ASSERT_EQ(run({file, "--fit", "D", "--json", "-"}), kAnalyseDone) << err.str();
    const QJsonObject object = json();
    // QJsonObject keys come out sorted, so this checks the set of keys, not their order in the
    // output; a Cs-Rs sweep adds neither "reactance" nor "fit_error".
    EXPECT_EQ(object.keys(), (QStringList{"fit", "function", "points", "resonance"}));
    EXPECT_EQ(object["function"].toString(), "Cs-Rs");
    EXPECT_EQ(object["points"].toInt(), 120);
    const QJsonObject resonance = object["resonance"].toObject();
    // 91888 Hz is 1/(2π·√(30 nH · 100 µF)), the series resonance of the elements the fit is
    // expected to find below; within 0.5 %.
    EXPECT_NEAR(resonance["frequency_Hz"].toDouble() / 91888.0, 1.0, 0.005);
    EXPECT_EQ(resonance["Q_method"].toString(), "X/R");
    EXPECT_GT(resonance["Q"].toDouble(), 0.1);
    const QJsonObject fit = object["fit"].toObject();
    EXPECT_EQ(fit["model"].toString(), "D");
    const QJsonObject elements = fit["elements"].toObject();
    EXPECT_EQ(elements.keys(), (QStringList{"C", "Ls", "Rs"}));
    EXPECT_NEAR(elements["C"].toDouble() / 100e-6, 1.0, 0.005);
    EXPECT_NEAR(elements["Ls"].toDouble() / 30e-9, 1.0, 0.005);
    EXPECT_NEAR(elements["Rs"].toDouble() / 0.1, 1.0, 0.005);
    EXPECT_LT(fit["rms_relative_residual"].toDouble(), 1e-4);
    EXPECT_EQ(readAll(file), before);
}

TEST_F(AnalyseCommand, AFailedFitExitsWith4AndSaysWhyInTheJson) {
    // Z-Q gives a magnitude and Q but no sign, so neither the fit nor the resonance can go ahead.
    const std::string file = save("z_SweepGraphResult.txt", DeviceUnderTest::Electrolytic(), "Z-Q");
    EXPECT_EQ(run({file, "--fit", "auto"}), kAnalyseFitFailed);
    QJsonObject object = json();
    // Both are null, since the resonance needs the sign as well.
    EXPECT_TRUE(object["fit"].isNull());
    EXPECT_EQ(object["fit_error"].toString().toStdString(),
              "the function Z-Q leaves the sign of the reactance open: choose capacitive or "
              "inductive");
    EXPECT_TRUE(object["resonance"].isNull());
    // The same reason is repeated on the error stream.
    EXPECT_NE(err.str().find("leaves the sign of the reactance open"), std::string::npos);

    // A capacitor that stays capacitive across the sweep, its sign chosen by hand.
    const std::string capacitor =
        save("c_SweepGraphResult.txt", DeviceUnderTest::Electrolytic(1e-6, 0.5, 30e-9), "Z-D");
    EXPECT_EQ(run({capacitor, "--fit", "D", "--reactance", "capacitive"}), kAnalyseDone)
        << err.str();
    object = json();
    EXPECT_EQ(object["reactance"].toString(), "capacitive");
    EXPECT_NEAR(object["fit"].toObject()["elements"].toObject()["C"].toDouble() / 1e-6, 1.0, 0.005);
    // The same file without --reactance fails again, so the sign was only settled by the option.
    EXPECT_EQ(run({capacitor, "--fit", "D"}), kAnalyseFitFailed);

    // Without --fit nothing fails and nothing is said about a fit.
    EXPECT_EQ(run({file}), kAnalyseDone);
    EXPECT_FALSE(json().contains("fit_error"));
}

TEST_F(AnalyseCommand, AFileItCannotReadExitsWith3NamingTheLine) {
    const std::string file = write("bad.txt", "Date:2024/03/01\r\n");
    EXPECT_EQ(run({file, "--json", "-"}), kAnalyseUnreadableFile);
    EXPECT_EQ(err.str(), "Cannot read " + file +
                             ", line 2: no \"**********Sweep_Graph_Result**********\" line: not "
                             "a sweep result file\n");
    EXPECT_EQ(out.str(), "");
    // A file that does not exist gives the same exit code as one that cannot be parsed.
    EXPECT_EQ(run({path("missing.txt")}), kAnalyseUnreadableFile);
}

TEST_F(AnalyseCommand, BadArgumentsExitWith2AndNothingIsWritten) {
    const std::string file =
        save("c_SweepGraphResult.txt", DeviceUnderTest::Capacitor(1e-6), "Cs-D", 5);
    const std::string before = readAll(file);
    // In order: no file, an unknown model, an unknown reactance, --csv with no target, both
    // outputs to standard output, each output onto the input file, a second file, and an unknown
    // option.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {file, "--fit", "F"},
        {file, "--reactance", "resistive"},
        {file, "--csv"},
        {file, "--csv", "-", "--json", "-"},
        {file, "--csv", file},
        {file, "--json", file},
        {file, "other.txt"},
        {file, "--plot"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        // The second argument labels the failing case; the empty list is guarded.
        EXPECT_EQ(run(arguments), kAnalyseUsage) << (arguments.size() > 1 ? arguments[1] : "");
        EXPECT_NE(err.str().find("Usage: kvx4000 analyse FILE"), std::string::npos);
    }
    // Not even the cases that name the input as an output touch it.
    EXPECT_EQ(readAll(file), before);
}

TEST_F(AnalyseCommand, WritesTheCsvWithItsHeaderAndEveryPoint) {
    const std::string file =
        save("l_SweepGraphResult.txt", DeviceUnderTest::Inductor(1e-3), "Ls-Q", 4);
    const std::string csv = path("out.csv");
    ASSERT_EQ(run({file, "--csv", csv}), kAnalyseDone) << err.str();
    EXPECT_EQ(out.str(), "");  // with --csv alone the JSON is not asked for
    const std::string text = readAll(csv);
    std::vector<std::string> lines;
    // Every line, the last one included, must end in CRLF; a line without one stops the test.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // The header and the four points.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "frequency_Hz,function,primary,secondary,Z_ohm,theta_deg,Rs_ohm,Xs_ohm,Cs_F,Ls_H,"
              "Rp_ohm,Cp_F,Lp_H,G_S,B_S,Y_S,D,Q");
    // The first point, 0.01 kHz, is written as 10 Hz, and the primary is the inductance in
    // henries.
    EXPECT_TRUE(lines[1].starts_with("10,Ls-Q,0.001,")) << lines[1];
    // 17 commas make 18 fields, the count of the header.
    EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), ','), 17);

    // To standard output as well, without the JSON.
    ASSERT_EQ(run({file, "--csv", "-"}), kAnalyseDone);
    // Written to standard output, the CSV is the same text as the file.
    EXPECT_EQ(out.str(), text);
}

TEST_F(AnalyseCommand, ALevelSweepGivesItsQuantitiesAgainstTheLevel) {
    sweep::SweepSetup setup;
    setup.type = sweep::SweepType::VoltageLevel;
    setup.start = 0.1;
    setup.end = 2.0;
    // Three linear points, 0.1, 1.05 and 2.0 V, with a step of 1.9 / 2.
    setup.pointCount = 3;
    setup.function = measure::FunctionNamed("Cp-D");
    sweep::SweepResultTable table;
    table.applySchedule(setup);
    test::MeasureRun(table, DeviceUnderTest::Capacitor(1e-6), 1);
    const std::string file = write("v_SweepGraphResult.txt", test::FileBytes(table));
    // The CSV is written even though the fit fails, which alone sets the exit code.
    EXPECT_EQ(run({file, "--csv", "-", "--fit", "D"}), kAnalyseFitFailed);
    EXPECT_TRUE(out.str().starts_with("level_V,function,primary,secondary,Z_ohm,")) << out.str();
    // The first data row follows the header's CRLF, its level in volts.
    EXPECT_NE(out.str().find("\r\n0.1,Cp-D,"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("a level sweep has no equivalent circuit"), std::string::npos);
}

TEST_F(AnalyseCommand, TheProgramAnalysesWithoutAWindowOrADisplay) {
    const std::string file =
        save("p_SweepGraphResult.txt", DeviceUnderTest::Electrolytic(), "Cs-Rs", 20);
    // Runs the built program itself as a child process.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // With no display set, xcb cannot connect, so any window would stop the program; a clean exit
    // shows analysis opens none.
    environment.insert("QT_QPA_PLATFORM", "xcb");  // a window would fail to start here
    program.setProcessEnvironment(environment);
    program.start(KVX4000_PROGRAM, {"analyse", QString::fromStdString(file), "--fit", "D"});
    // Waits at most 30 s for the program to end.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), kAnalyseDone) << program.readAllStandardError().toStdString();
    // The program writes "function" first, unlike the sorted key list seen through QJsonObject.
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("{\"function\": \"Cs-Rs\""));

    // The same process object is started again, for a file that does not exist.
    program.start(KVX4000_PROGRAM, {"analyse", QString::fromStdString(path("none.txt"))});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), kAnalyseUnreadableFile);
}

}  // namespace
}  // namespace kvx::analysis
