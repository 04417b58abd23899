/*
 * PictureStore::picture answers each name from its cache, or loads a plain file name from the
 * folder, or on failure substitutes MissingPicturePlaceholder and records the name in missing_.
 * Hits and misses are both cached, so each name reaches the disk at most once and enters the
 * missing list at most once. The placeholder takes its size from the picture table, so it fills
 * the same space on the panel as the real picture.
 */
#include "images/PictureStore.h"

#include "images/PictureTable.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// Rejects any name that could point outside the folder: empty, "." or "..", or containing either
// slash.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\');
}

}  // namespace

PictureStore::PictureStore(QString folder) : folder_(std::move(folder)) {}

QImage PictureStore::picture(const QString& fileName) {
    // Placeholders are cached as well, so a missing file is not retried and not listed twice.
    if (auto cached = cache_.constFind(fileName); cached != cache_.constEnd()) return *cached;

    QImage image;
    // A rejected name is never loaded, and a failed load leaves the image null, so both end up as
    // placeholders.
    if (IsPlainFileName(fileName)) image.load(QDir(folder_).filePath(fileName));
    if (image.isNull()) {
        image = MissingPicturePlaceholder(fileName);
        missing_.append(fileName);
    }
    cache_.insert(fileName, image);
    return image;
}

QImage MissingPicturePlaceholder(const QString& fileName) {
    const PictureEntry* entry = FindPicture(fileName);
    // Names the table does not know get 84 × 36 pixels.
    const QSize size = entry ? entry->size : QSize(84, 36);

    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // The half-pixel inset puts the 1 px lines on pixel centres just inside the edges.
    const QRectF box = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());

    // The name in black on a white strip, shrunk (and at last cut) to fit.
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    // The starting size is the height less 4, held between 6 and 11: a 36 px tall picture starts
    // at 11, an 8 px one at 6.
    int pixelSize = qBound(6, size.height() - 4, 11);
    font.setPixelSize(pixelSize);
    // Shrinks one pixel at a time until the name fits the width less 4 or the size reaches 6.
    while (pixelSize > 6 && QFontMetrics(font).horizontalAdvance(fileName) > size.width() - 4)
        font.setPixelSize(--pixelSize);
    const QFontMetrics metrics(font);
    // Whatever still does not fit at 6 px is cut with an ellipsis at the right.
    const QString shown = metrics.elidedText(fileName, Qt::ElideRight, size.width() - 4);
    QRect strip(0, 0, metrics.horizontalAdvance(shown) + 4, metrics.height() + 1);
    strip.moveCenter(image.rect().center());
    painter.fillRect(strip, Qt::white);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.drawText(strip, Qt::AlignCenter, shown);
    return image;
}

}  // namespace kvx::images
