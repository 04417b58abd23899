/*
 * Mirrors screen model changes onto widgets under root_ that carry the same object name. The
 * constructor indexes the named descendants once and subscribes render to model.changed. render
 * compares each new ControlState with the last one applied to that widget (Target::shown) and
 * touches only what differs. Visibility is the exception: it is set on every change. A target
 * whose widget was destroyed is dropped and looked up again by name.
 */
#include "app/ScreenRenderer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace kvx::app {

namespace {
// QColor::name yields "#rrggbb" text for style sheets.
QString rgb(std::uint32_t color) { return QColor::fromRgb(color).name(); }

Qt::Alignment alignmentOf(seams::TextAlign align) {
    switch (align) {
        case seams::TextAlign::Center:
            return Qt::AlignCenter;
        case seams::TextAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case seams::TextAlign::Left:
            break;
    }
    // Left and any value not listed fall back to left, vertically centred.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The widget's own style with the model's colours over it.
QString styleOf(const QString& ownStyle, const seams::ControlState& state) {
    QString colours;
    // Only the colours the model sets are added; a fontColor of 0x00FF00 alone gives "color:
    // #00ff00;".
    if (state.fontColor) colours += QStringLiteral("color: %1;").arg(rgb(*state.fontColor));
    if (state.backColor) colours += QStringLiteral("background: %1;").arg(rgb(*state.backColor));
    if (colours.isEmpty()) return ownStyle;
    // A semicolon is added only when the own style does not already end in one. For example,
    // "font-size: 12px" with a font colour becomes "font-size: 12px;color: #00ff00;".
    const bool separated = ownStyle.isEmpty() || ownStyle.trimmed().endsWith(QLatin1Char(';'));
    return ownStyle + (separated ? QString() : QStringLiteral(";")) + colours;
}
}  // namespace

ScreenRenderer::ScreenRenderer(seams::ScreenModel& model, QWidget& root, PictureSource pictures)
    : root_(root), pictures_(std::move(pictures)) {
    for (QWidget* widget : root_.findChildren<QWidget*>()) {
        const std::string name = widget->objectName().toStdString();
        // When several descendants share a name, the first one found keeps it and the others are
        // ignored.
        if (!name.empty() && targets_.count(name) == 0) add(name, *widget);
    }
    // The Subscription is kept in changed_, tying the callback, which captures this, to the
    // renderer's lifetime.
    changed_ = model.changed.subscribe(
        [this](const std::string& name, const seams::ControlState& state) { render(name, state); });
}

ScreenRenderer::Target& ScreenRenderer::add(const std::string& name, QWidget& widget) {
    // Records the widget's current style sheet as its own style and an empty shown state,
    // replacing any earlier entry of that name.
    return targets_.insert_or_assign(name, Target{&widget, widget.styleSheet(), {}}).first->second;
}

ScreenRenderer::Target* ScreenRenderer::find(const std::string& name) {
    if (auto it = targets_.find(name); it != targets_.end()) {
        if (it->second.widget) return &it->second;
        targets_.erase(it);  // destroyed: another may have taken its name
    }
    // findChild searches root_ recursively; a name with no widget gives null, and render then
    // ignores the change.
    QWidget* widget = root_.findChild<QWidget*>(QString::fromStdString(name));
    return widget == nullptr ? nullptr : &add(name, *widget);
}

void ScreenRenderer::render(const std::string& name, const seams::ControlState& state) {
    Target* target = find(name);
    if (target == nullptr) return;
    QWidget* widget = target->widget;
    const seams::ControlState& shown = target->shown;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Buttons only follow the picture; text, alignment and colour changes are not applied to
        // them.
        if (state.picture != shown.picture) {
            button->setIcon(state.picture.empty() ? QIcon() : QIcon(pictures_(state.picture)));
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A new non-empty picture wins over text. When the picture is unchanged and not empty, a
        // text change is not shown.
        if (state.picture != shown.picture && !state.picture.empty()) {
            ShowPicture(*label, pictures_, state.picture);
        } else if (state.picture.empty() &&
                   (state.text != shown.text || state.picture != shown.picture)) {
            // Leaving a picture for text removes the pixmap and the caption name that ShowPicture
            // set.
            if (!shown.picture.empty()) {
                label->clear();
                label->setAccessibleName({});  // a text speaks for itself
            }
            label->setText(QString::fromStdString(state.text));
        }
        // Alignment and colours are applied to labels whether they show text or a picture.
        if (state.align != shown.align) label->setAlignment(alignmentOf(state.align));
        if (state.fontColor != shown.fontColor || state.backColor != shown.backColor) {
            label->setStyleSheet(styleOf(target->ownStyle, state));
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Edits follow only the text.
        if (state.text != shown.text) edit->setText(QString::fromStdString(state.text));
    }
    // Visibility is applied even when it matches what the widget already shows.
    widget->setVisible(state.visible);
    // Stored after applying, so the next change is compared with exactly what is now on the
    // widget.
    target->shown = state;
}

}  // namespace kvx::app
