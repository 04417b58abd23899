#pragma once

#include "images/PictureTable.h"

#include <QImage>

namespace kvx::images {

// Draws one panel picture as its table entry describes it. Needs a
// QGuiApplication for the fonts.
QImage DrawPicture(const PictureEntry& entry);

}  // namespace kvx::images
