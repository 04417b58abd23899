#pragma once

#include <QPixmap>
#include <functional>
#include <string>

class QLabel;

namespace kvx::images {
class PictureStore;
}

namespace kvx::app {

// Gives the panel picture of a file name from the image folder.
using PictureSource = std::function<QPixmap(const std::string& fileName)>;

// Pictures from the store, each turned into a pixmap once: the screens ask
// for unit pictures on every reading.
PictureSource CachedPictures(images::PictureStore& store);

// Shows the picture on the label and names the label after it (the picture's
// spoken caption), so screen readers and outside checks know which picture
// shows; panel furniture keeps the label's own name.
void ShowPicture(QLabel& label, const PictureSource& pictures, const std::string& fileName);

}  // namespace kvx::app
