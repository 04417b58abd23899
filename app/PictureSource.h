#pragma once

#include <QPixmap>
#include <functional>
#include <string>

namespace kvx::images {
class PictureStore;
}

namespace kvx::app {

// Gives the panel picture of a file name from the image folder.
using PictureSource = std::function<QPixmap(const std::string& fileName)>;

// Pictures from the store, each turned into a pixmap once: the screens ask
// for unit pictures on every reading.
PictureSource CachedPictures(images::PictureStore& store);

}  // namespace kvx::app
