#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kvx::images {

// The panel pictures of one folder, each read from disk once. A picture that
// is missing or unreadable is answered with a placeholder that stands out on
// the panel, so a broken or incomplete picture folder never stops the program.
// Drawing the placeholder needs a QGuiApplication (for its fonts).
class PictureStore {
  public:
    explicit PictureStore(QString folder);

    const QString& folder() const { return folder_; }

    // The picture of that file name in the folder ("ViewIncr_R.bmp"). Only a
    // plain file name is looked up; a name with a path in it gets a placeholder.
    QImage picture(const QString& fileName);

    // The names answered with a placeholder so far, in the order first asked.
    const QStringList& missingPictures() const { return missing_; }

  private:
    QString folder_;
    QHash<QString, QImage> cache_;
    QStringList missing_;
};

// Magenta with a black cross and the file name; the size of the named table
// entry, or that of a soft-key label for names the table does not know.
QImage MissingPicturePlaceholder(const QString& fileName);

}  // namespace kvx::images
