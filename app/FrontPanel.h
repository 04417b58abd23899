#pragma once

#include "app/PictureSource.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kvx::app {

// The picture of the instrument on the "Main View" tab: the screen area with
// its six stacked screen panels, the soft keys and their label pictures, the
// keypad, cursor keys, MEAS, SETUP, TRIG and POWER. It only renders and
// forwards clicks; every control carries its name as object name.
class FrontPanel final : public QWidget {
    Q_OBJECT
  public:
    FrontPanel(PictureSource pictures, QWidget* parent);

    // Loads the pictures of the keys, in the fixed order of the key table.
    void loadPictures();

  signals:
    // A key was pressed; `name` is its object name ("PowerBtn", "View3Btn", "SevenBtn").
    void keyPressed(const QString& name);

  private:
    QToolButton* key(const char* name, const char* caption, QRect geometry);
    QLabel* picture(const char* name, const char* caption, QRect geometry);
    void setKeyPicture(const char* name, const std::string& file);
    void setLabelPicture(const char* name, const std::string& file);

    PictureSource pictures_;
};

}  // namespace kvx::app
