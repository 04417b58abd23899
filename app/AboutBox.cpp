/*
 * Shows a fixed-size modal about box: a banner across the top, the version and product name lines
 * below it, and an OK button that closes the dialog with accept.
 */
#include "app/AboutBox.h"

#include "link/Connection.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kvx::app {

TAboutBox::TAboutBox(const QPixmap& banner, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    // Only a title bar and a close button, with no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(459, 291);

    auto* bannerIma = new QLabel(this);
    bannerIma->setObjectName("BannerIma");
    bannerIma->setGeometry(0, 0, 459, 130);
    // The banner is stretched to exactly 459 by 130, ignoring its aspect ratio, so it fills the
    // top of the fixed 459-wide box.
    bannerIma->setPixmap(banner.scaled(459, 130, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    bannerIma->setAccessibleName(QString::fromStdString(link::kPlainCaption));

    auto* version = new QLabel(QStringLiteral("Version :  ") + KVX_VERSION, this);
    version->setObjectName("VersionLab");
    version->setGeometry(40, 150, 380, 24);

    auto* product = new QLabel(
        QStringLiteral("Product Name : ") + QString::fromStdString(link::kPlainCaption), this);
    product->setObjectName("ProductNameLab");
    product->setGeometry(40, 182, 380, 24);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setGeometry(190, 240, 80, 28);
    // As the default button, Enter presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace kvx::app
