#include "app/PictureSource.h"

#include "images/PictureStore.h"

#include <QHash>
#include <memory>

namespace kvx::app {

PictureSource CachedPictures(images::PictureStore& store) {
    auto pixmaps = std::make_shared<QHash<QString, QPixmap>>();
    return [&store, pixmaps](const std::string& fileName) {
        const QString name = QString::fromStdString(fileName);
        auto it = pixmaps->constFind(name);
        if (it == pixmaps->constEnd()) {
            it = pixmaps->insert(name, QPixmap::fromImage(store.picture(name)));
        }
        return *it;
    };
}

}  // namespace kvx::app
