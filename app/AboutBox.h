#pragma once

#include <QDialog>
#include <functional>

class QPixmap;

namespace kvx::app {

// The about box: banner, version and product name, OK.
class TAboutBox final : public QDialog {
    Q_OBJECT
  public:
    TAboutBox(const QPixmap& banner, QWidget* parent);
};

}  // namespace kvx::app
