/*
 * Checks QtDialogs::saveFile against a real QFileDialog. For each case, a zero-delay timer queued
 * before the modal dialog starts its own event loop finds that dialog as the active modal widget,
 * picks a name filter, sets the file name and accepts. The path returned must equal the temporary
 * folder plus the expected name in native separators. A typed name without a suffix takes the
 * suffix of the picked filter, a name with one (graph.bmp under PNG) keeps it, and non-Latin
 * characters survive.
 */
#include "app/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace kvx::app {
namespace {

// The save dialog as the user works it: a type picked, a name typed, Save.
TEST(QtDialogs, ASaveNameWithoutSuffixTakesTheSuffixOfTheChosenType) {
    QWidget window;
    window.show();
    QtDialogs dialogs(&window);
    QTemporaryDir dir;
    const struct {
        const char* picked;
        QString typed;
        QString saved;
    } cases[] = {
        {"PNG (*.png)", "graph", "graph.png"},
        {"SVG (*.svg)", "graph", "graph.svg"},
        {"Bitmap (*.bmp)", "graph", "graph.bmp"},
        {"PNG (*.png)", "graph.bmp", "graph.bmp"},
        {"PNG (*.png)", QStringLiteral("Kurve \u00b5"), QStringLiteral("Kurve \u00b5.png")},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectNameFilter(QString::fromLatin1(c.picked));
            dialog->selectFile(c.typed);
            // accept is called through the meta-object, just as the dialog's Save button would
            // trigger it.
            QMetaObject::invokeMethod(dialog, "accept");  // Save
        });
        const std::optional<std::filesystem::path> chosen =
            dialogs.saveFile("Save Sweep Graph *.bmp", dir.path().toStdString(),
                             "Bitmap (*.bmp);;PNG (*.png);;SVG (*.svg)", "", "bmp");
        ASSERT_TRUE(chosen.has_value()) << c.picked;
        EXPECT_EQ(QString::fromStdU16String(chosen->u16string()),
                  QDir::toNativeSeparators(QDir(dir.path()).filePath(c.saved)))
            << c.picked;
    }
}

}  // namespace
}  // namespace kvx::app
