#include "app/ScreenRenderer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace kvx {

namespace {
QString rgb(std::uint32_t color) { return QColor::fromRgb(color).name(); }

Qt::Alignment alignmentOf(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return Qt::AlignCenter;
        case TextAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case TextAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

ScreenRenderer::ScreenRenderer(ScreenModel& model, QWidget& root, PictureSource pictures)
    : root_(root), pictures_(std::move(pictures)) {
    changed_ = model.changed.subscribe(
        [this](const std::string& name, const ControlState& state) { render(name, state); });
}

void ScreenRenderer::render(const std::string& name, const ControlState& state) {
    QWidget* widget = root_.findChild<QWidget*>(QString::fromStdString(name));
    if (widget == nullptr) return;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (!state.picture.empty()) button->setIcon(pictures_(state.picture));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!state.picture.empty()) {
            label->setPixmap(pictures_(state.picture));
        } else {
            label->setText(QString::fromStdString(state.text));
            label->setAlignment(alignmentOf(state.align));
            QString style;
            if (state.fontColor) style += QStringLiteral("color: %1;").arg(rgb(*state.fontColor));
            if (state.backColor) {
                style += QStringLiteral("background: %1;").arg(rgb(*state.backColor));
            }
            if (!style.isEmpty()) label->setStyleSheet(style);
        }
    }
    widget->setVisible(state.visible);
}

}  // namespace kvx
