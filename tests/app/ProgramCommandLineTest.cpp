// The program's command line is answered before any window exists, so it
// works with no display at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Holds what one run of the program left behind: its exit code and status, plus all of its
// standard output and error, decoded with the local 8-bit codec.
struct Outcome {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// Removing these three variables leaves Qt with no display to find and no platform named in the
// environment. KVX_PROGRAM is a path given at build time. The 30 second wait fails the test on
// timeout but still returns whatever was read.
Outcome RunWithoutDisplay(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(KVX_PROGRAM, arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    return {program.exitCode(), program.exitStatus(),
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(ProgramCommandLine, AnswersHelpVersionAndBadOptionsWithoutADisplay) {
    const Outcome help = RunWithoutDisplay({"--help"});
    EXPECT_EQ(help.status, QProcess::NormalExit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: kvx4000")) << help.out.toStdString();

    const Outcome version = RunWithoutDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("kvx4000 " KVX_VERSION "\n"));

    // Even with a platform option placed first, an unknown option exits with code 2, writes its
    // message and the usage text to standard error, and writes nothing to standard output.
    const Outcome bogus = RunWithoutDisplay({"-platform", "offscreen", "--bogus"});
    EXPECT_EQ(bogus.status, QProcess::NormalExit);
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_TRUE(bogus.err.startsWith("Unknown option --bogus")) << bogus.err.toStdString();
    EXPECT_TRUE(bogus.err.contains("Usage: kvx4000"));
    EXPECT_TRUE(bogus.out.isEmpty());
}

}  // namespace
