#pragma once

#include "app/PictureSource.h"
#include "seams/Notifier.h"
#include "seams/ScreenModel.h"

#include <QPointer>
#include <QString>
#include <string>
#include <unordered_map>

class QWidget;

namespace kvx::app {

// Puts every change of the screen model onto the widget of the same object
// name under `root`: labels show text or picture, keys show their picture,
// edits show text, panels show or hide. A label showing a picture is named
// after it (its spoken caption), one showing text keeps Qt's own name, its
// text. What the model leaves unset (no picture, no colour) shows as the
// widget was built; a picture or colour the model takes back is taken off the
// widget. The widgets are found once, when the renderer is made; a name
// without a widget then is looked for when it next changes.
class ScreenRenderer {
  public:
    ScreenRenderer(seams::ScreenModel& model, QWidget& root, PictureSource pictures);

  private:
    struct Target {
        QPointer<QWidget> widget;
        QString ownStyle;           // the style sheet the widget was built with
        seams::ControlState shown;  // what it shows of the model so far
    };

    void render(const std::string& name, const seams::ControlState& state);
    Target* find(const std::string& name);
    Target& add(const std::string& name, QWidget& widget);

    QWidget& root_;
    PictureSource pictures_;
    std::unordered_map<std::string, Target> targets_;
    seams::Subscription changed_;
};

}  // namespace kvx::app
