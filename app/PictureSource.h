#pragma once

#include <QPixmap>
#include <functional>
#include <string>

namespace kvx {

class PictureStore;

// Gives the panel picture of a file name from the image folder.
using PictureSource = std::function<QPixmap(const std::string& fileName)>;

// Pictures from the store, each turned into a pixmap once: the screens ask
// for unit pictures on every reading.
PictureSource CachedPictures(PictureStore& store);

}  // namespace kvx
