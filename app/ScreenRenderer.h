#pragma once

#include "app/PictureSource.h"
#include "seams/Notifier.h"
#include "seams/ScreenModel.h"

class QWidget;

namespace kvx {

// Puts every change of the screen model onto the widget of the same object
// name under `root`: labels show text or picture, keys show their picture,
// panels show or hide.
class ScreenRenderer {
  public:
    ScreenRenderer(ScreenModel& model, QWidget& root, PictureSource pictures);

    void render(const std::string& name, const ControlState& state);

  private:
    QWidget& root_;
    PictureSource pictures_;
    seams::Subscription changed_;
};

}  // namespace kvx
