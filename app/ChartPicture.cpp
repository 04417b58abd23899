/*
 * Renders a chart widget into an in-memory buffer as SVG, PNG or BMP, chosen by the lowercased
 * suffix of the path, then passes the bytes to the sweep file saver in a single call. A drawing
 * failure is reported before anything reaches the disk.
 */
#include "app/ChartPicture.h"

#include "seams/Dialogs.h"
#include "sweep/SweepResultFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

namespace kvx::app {

std::optional<std::string> SaveChartPicture(QWidget& view, const std::filesystem::path& path,
                                            const QString& title) {
    const QString suffix =
        QFileInfo(QString::fromStdString(seams::PathText(path))).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Stays false unless the painter both begins and ends, or the image save succeeds; false turns
    // into a save error for `path` and nothing is written.
    bool written = false;
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(view.size());
        svg.setViewBox(QRect(QPoint(0, 0), view.size()));
        svg.setTitle(title);
        QPainter painter;
        written = painter.begin(&svg);
        if (written) {
            view.render(&painter);
            written = painter.end();
        }
    } else {
        const char* format = suffix == QLatin1String("png") ? "PNG" : "BMP";
        written = view.grab().toImage().save(&buffer, format);
    }
    if (!written) return sweep::FileSaveError(path, "the picture could not be drawn");
    return sweep::SaveFileBytes(path, bytes.toStdString());
}

}  // namespace kvx::app
