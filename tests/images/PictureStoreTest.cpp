/*
 * Exercises PictureStore, which serves pictures by plain file name from one folder. A picture is
 * read from disk the first time it is asked for and then served from memory, so later changes on
 * disk go unseen. Missing, unreadable, path-like or unknown names get a mostly magenta
 * placeholder. The placeholder takes the PictureTable entry's size when the name is known and
 * 84×36 otherwise. Each such name is recorded once in missingPictures, in the order it was first
 * asked for.
 */
#include "images/PictureStore.h"

#include "images/PictureTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// Saves a solid 20×10 BMP; a failed assertion returns only from this helper.
void SaveFilled(const QString& path, QColor colour) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// Fraction of pixels that are exactly FF00FF; the placeholder checks require more than 0.4.
double MagentaShare(const QImage& image) {
    int magenta = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0xFF, 0x00, 0xFF)) ++magenta;
    return double(magenta) / (image.width() * image.height());
}

TEST(PictureStore, ReadsEachPictureOnceFromItsFolder) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"ViewIncr_R.bmp"_s);
    SaveFilled(path, Qt::red);

    PictureStore store(dir.path());
    EXPECT_EQ(store.picture(u"ViewIncr_R.bmp"_s).pixelColor(0, 0), QColor(Qt::red));

    // Later changes on disk are not read again while the program runs.
    SaveFilled(path, Qt::blue);
    EXPECT_EQ(store.picture(u"ViewIncr_R.bmp"_s).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(store.missingPictures().isEmpty());
}

TEST(PictureStore, AnswersMissingOrUnreadablePicturesWithAPlaceholder) {
    QTemporaryDir root;
    QDir(root.path()).mkdir(u"pictures"_s);
    const QString folder = QDir(root.path()).filePath(u"pictures"_s);
    QFile garbage(QDir(folder).filePath(u"ViewDecl_R.bmp"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a bitmap");
    garbage.close();
    // A readable picture outside the folder must not be reached by a path.
    SaveFilled(QDir(root.path()).filePath(u"ZQ2.bmp"_s), Qt::red);

    // Each case pairs a requested name with the size its placeholder must have.
    const struct {
        QString name;
        QSize size;
    } cases[] = {
        {u"ViewIncr_Y.bmp"_s, FindPicture(u"ViewIncr_Y.bmp")->size},  // missing
        {u"ViewDecl_R.bmp"_s, FindPicture(u"ViewDecl_R.bmp")->size},  // unreadable
        {u"../ZQ2.bmp"_s, QSize(84, 36)},                             // not a plain name
        {u"Nothing.bmp"_s, QSize(84, 36)},                            // unknown name
        {QString(), QSize(84, 36)},
    };
    PictureStore store(folder);
    QStringList asked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QImage image = store.picture(c.name);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_GT(MagentaShare(image), 0.4);
        asked << c.name;
    }
    // Asking again for a name already recorded as missing adds no second entry, so the list still
    // matches the five names in request order.
    store.picture(u"ViewIncr_Y.bmp"_s);
    EXPECT_EQ(store.missingPictures(), asked);
}

}  // namespace
}  // namespace kvx::images
