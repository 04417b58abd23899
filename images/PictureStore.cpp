#include "images/PictureStore.h"

#include "images/PictureTable.h"

#include <QDir>
#include <QFont>
#include <QPainter>

namespace kvx {
namespace {

using namespace Qt::StringLiterals;

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\');
}

}  // namespace

PictureStore::PictureStore(QString folder) : folder_(std::move(folder)) {}

QImage PictureStore::picture(const QString& fileName) {
    if (auto cached = cache_.constFind(fileName); cached != cache_.constEnd()) return *cached;

    QImage image;
    if (IsPlainFileName(fileName)) image.load(QDir(folder_).filePath(fileName));
    if (image.isNull()) {
        image = MissingPicturePlaceholder(fileName);
        missing_.append(fileName);
    }
    cache_.insert(fileName, image);
    return image;
}

QImage MissingPicturePlaceholder(const QString& fileName) {
    const PictureSpec* spec = FindPicture(fileName);
    const QSize size = spec ? spec->size : QSize(84, 36);

    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    const QRectF box = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());

    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qBound(7, size.height() / 3, 11));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, fileName);
    return image;
}

}  // namespace kvx
