#pragma once

#include <QPixmap>
#include <functional>
#include <string>

namespace kvx {

// Gives the panel picture of a file name from the image folder.
using PictureSource = std::function<QPixmap(const std::string& fileName)>;

}  // namespace kvx
