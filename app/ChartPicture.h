#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace kvx::app {

// A chart's view as a picture file at `path`, as the view shows it: SVG for
// the suffix "svg", PNG for "png", otherwise BMP; written at once (a
// failure leaves an existing file whole). The failure message, if any.
std::optional<std::string> SaveChartPicture(QWidget& view, const std::filesystem::path& path,
                                            const QString& title);

}  // namespace kvx::app
