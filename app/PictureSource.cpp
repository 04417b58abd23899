/*
 * Turns store images into pixmaps through a shared cache and puts them on labels. Every copy of
 * the closure from CachedPictures reads and fills the same hash. The store is held by reference
 * and must outlive the returned source.
 */
#include "app/PictureSource.h"

#include "images/PictureStore.h"
#include "images/PictureTable.h"

#include <QHash>
#include <QLabel>
#include <memory>

namespace kvx::app {

PictureSource CachedPictures(images::PictureStore& store) {
    auto pixmaps = std::make_shared<QHash<QString, QPixmap>>();
    return [&store, pixmaps](const std::string& fileName) {
        const QString name = QString::fromStdString(fileName);
        auto it = pixmaps->constFind(name);
        if (it == pixmaps->constEnd()) {
            // A miss converts the store's image once; later requests for that name return the kept
            // pixmap, even if the store's image has changed since.
            it = pixmaps->insert(name, QPixmap::fromImage(store.picture(name)));
        }
        return *it;
    };
}

void ShowPicture(QLabel& label, const PictureSource& pictures, const std::string& fileName) {
    label.setPixmap(pictures(fileName));
    const QString spoken = images::SpokenCaption(QString::fromStdString(fileName));
    // An empty caption leaves the label's existing accessible name in place.
    if (!spoken.isEmpty()) label.setAccessibleName(spoken);
}

}  // namespace kvx::app
