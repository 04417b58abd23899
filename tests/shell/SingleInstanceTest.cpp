/*
 * Tests the single-instance guard, keyed by the root folder. claim() succeeds only for the first
 * copy with a given root, and a refused copy can ask the running one to come forward through a
 * local socket. A lock left by a killed process does not block the next claim.
 */
#include "shell/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace kvx::shell {
namespace {

TEST(SingleInstance, ASecondCopyIsRefusedAndBringsTheFirstForward) {
    QTemporaryDir root;
    SingleInstance first(root.path().toStdString());
    ASSERT_TRUE(first.claim());
    int activations = 0;
    first.onActivationRequested = [&] { ++activations; };

    SingleInstance second(root.path().toStdString());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunningCopy());

    // The activation request arrives through the event loop, so events are processed until it
    // comes or five seconds pass.
    QElapsedTimer waited;
    waited.start();
    while (activations == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, AFirstCopyThatCannotListenSaysWhy) {
    QTemporaryDir root;
    // Local sockets are made in the temporary (or runtime) folder, here one
    // whose path leaves no room for a socket's name.
    const QString deep = root.filePath(QString(120, 'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QByteArray temp = qgetenv("TMPDIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", deep.toUtf8());
    qputenv("XDG_RUNTIME_DIR", deep.toUtf8());
    SingleInstance first(root.path().toStdString());
    // Both variables are restored right after the claim, so the second guard below and later tests
    // get the usual socket folder.
    const bool claimed = first.claim();
    qputenv("TMPDIR", temp);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // The claim still succeeds without a listening socket, and listenError then holds the reason.
    EXPECT_TRUE(claimed);
    EXPECT_FALSE(first.listenError().isEmpty());

    QTemporaryDir other;
    SingleInstance listening(other.path().toStdString());
    ASSERT_TRUE(listening.claim());
    EXPECT_TRUE(listening.listenError().isEmpty());
}

TEST(SingleInstance, CopiesWithOtherRootsDoNotMeet) {
    QTemporaryDir rootA;
    QTemporaryDir rootB;
    SingleInstance a(rootA.path().toStdString());
    SingleInstance b(rootB.path().toStdString());
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(b.claim());
}

TEST(SingleInstance, AKilledFirstCopyDoesNotBlockTheNextStart) {
    QTemporaryDir root;
    QProcess holder;
    // SINGLE_INSTANCE_HOLDER is the path of the helper program, which claims the root given to it
    // and prints "claimed".
    holder.start(SINGLE_INSTANCE_HOLDER, {root.path()});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "claimed");

    SingleInstance whileRunning(root.path().toStdString());
    EXPECT_FALSE(whileRunning.claim());

    // Killing the holder leaves its lock behind, as a crash would.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));

    SingleInstance afterCrash(root.path().toStdString());
    EXPECT_TRUE(afterCrash.claim());
}

}  // namespace
}  // namespace kvx::shell
