/*
 * Paints each panel picture from its table entry with QPainter, choosing a routine by the entry's
 * kind: keys get a shaded raised body with a caption or an arrow, symbols get vector motifs,
 * soft-key labels get a framed caption on black, and fields and screen texts get a caption on
 * their paper. Every caption goes through DrawCaption, which splits it on newlines, takes the
 * largest font that fits from FittingFont and stacks the lines LineStep apart. Sizes and positions
 * are in pixels of the entry's size, apart from the banner's fixed layout.
 */
#include "images/PictureArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// Panel grey painted behind keys and the logo, so their rounded corners and the key shadow show
// against the panel rather than the entry's paper.
const QColor kPanelFace{0xD4, 0xD4, 0xD4};

QFont SansFont(qreal pixelSize, bool bold) {
    QFont font;
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    font.setPixelSize(std::max(6, static_cast<int>(std::floor(pixelSize))));
    font.setBold(bold);
    return font;
}

// Lines of a caption stand closer than the font's line height: captions are
// mostly capitals, so only the last line needs room below its baseline.
qreal LineStep(const QFontMetricsF& metrics) { return metrics.ascent() * 1.04; }

// Each line but the last adds one step and the last adds a full height; with ascent 10 and height
// 14, three lines take 10.4 × 2 + 14 = 34.8 px, one line just 14.
qreal CaptionHeight(const QFontMetricsF& metrics, qsizetype lines) {
    return LineStep(metrics) * (lines - 1) + metrics.height();
}

// The largest font up to maxPixelSize at which every line of the caption fits
// the box.
QFont FittingFont(const QStringList& lines, const QRectF& box, qreal maxPixelSize, bool bold) {
    // Steps down half a pixel at a time, so with the flooring in SansFont two steps in a row can
    // try the same font; the height test allows 2 px of slack. Below 6 px, or when maxPixelSize is
    // 6 or less, the 6 px font is returned even if it does not fit.
    for (qreal size = maxPixelSize; size > 6; size -= 0.5) {
        QFont font = SansFont(size, bold);
        const QFontMetricsF metrics(font);
        const bool fits = CaptionHeight(metrics, lines.size()) <= box.height() + 2 &&
                          std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
                              return metrics.horizontalAdvance(line) <= box.width();
                          });
        if (fits) return font;
    }
    return SansFont(6, bold);
}

// Draws the caption's lines centred as a block in the box, each line aligned
// horizontally as asked.
void DrawCaption(QPainter& painter, const QString& caption, const QRectF& box, QColor ink,
                 qreal maxPixelSize, bool bold, Qt::Alignment align = Qt::AlignCenter) {
    // An empty caption draws nothing; any other caption splits into at least one line.
    if (caption.isEmpty()) return;
    const QStringList lines = caption.split(u'\n');
    const QFont font = FittingFont(lines, box, maxPixelSize, bold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(ink);
    // Centres the whole block vertically; each line gets a box one font height tall, so successive
    // boxes overlap because LineStep is less than the height.
    qreal top = box.center().y() - CaptionHeight(metrics, lines.size()) / 2;
    for (const QString& line : lines) {
        const QRectF lineBox(box.left(), top, box.width(), metrics.height());
        // Only the horizontal part of align is used; each line is always centred vertically in its
        // own box.
        painter.drawText(lineBox, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        top += LineStep(metrics);
    }
}

QPainterPath RoundedBox(const QRectF& box, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

// A raised key: a soft shadow, a face shaded from light to dark, a bright top
// edge and a dark outline.
void DrawKeyBody(QPainter& painter, const QRectF& area, QColor face) {
    // The inset leaves room at right and bottom for the shadow offset by 1 and 1.5 px.
    const QRectF body = area.adjusted(1, 1, -2, -2);
    painter.setPen(Qt::NoPen);
    // The translucent shadow is drawn first, so the body covers it except for a sliver at the
    // lower right.
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawPath(RoundedBox(body.translated(1, 1.5), 4));

    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, face.lighter(122));
    shade.setColorAt(0.5, face);
    shade.setColorAt(1, face.darker(118));
    painter.setBrush(shade);
    painter.setPen(QPen(face.darker(175), 1));
    painter.drawPath(RoundedBox(body, 4));

    painter.setPen(QPen(face.lighter(150), 1));
    painter.setBrush(Qt::NoBrush);
    // The highlight runs 1.5 px below the top edge and 4 px in from each side, keeping it inside
    // the corners of radius 4.
    painter.drawLine(body.topLeft() + QPointF(4, 1.5), body.topRight() + QPointF(-4, 1.5));
}

void DrawArrow(QPainter& painter, const QRectF& box, Motif motif, QColor ink) {
    const QPointF c = box.center();
    // The arrow reaches r beyond the centre at its tip and 0.6 r behind it at its base; for a 20
    // px face r is 5.2, so the base is 3.12 px behind the centre.
    const qreal r = std::min(box.width(), box.height()) * 0.26;
    QPolygonF arrow;
    switch (motif) {
        case Motif::ArrowUp:
            arrow << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y() + r * 0.6)
                  << QPointF(c.x() - r, c.y() + r * 0.6);
            break;
        case Motif::ArrowDown:
            arrow << QPointF(c.x(), c.y() + r) << QPointF(c.x() + r, c.y() - r * 0.6)
                  << QPointF(c.x() - r, c.y() - r * 0.6);
            break;
        case Motif::ArrowLeft:
            arrow << QPointF(c.x() - r, c.y()) << QPointF(c.x() + r * 0.6, c.y() - r)
                  << QPointF(c.x() + r * 0.6, c.y() + r);
            break;
        // ArrowRight and any other motif draw a right-pointing arrow.
        default:
            arrow << QPointF(c.x() + r, c.y()) << QPointF(c.x() - r * 0.6, c.y() - r)
                  << QPointF(c.x() - r * 0.6, c.y() + r);
            break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(arrow);
}

void DrawPowerSign(QPainter& painter, const QPointF& centre, qreal radius, QColor ink,
                   qreal width) {
    painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Open at the top, where the bar stands.
    painter.drawArc(ring, 120 * 16, 300 * 16);
    // The bar runs from 1.15 radii above the centre down to it, standing in the gap of the ring.
    painter.drawLine(QPointF(centre.x(), centre.y() - radius * 1.15), centre);
}

void DrawUsb(QPainter& painter, const QRectF& box, QColor ink) {
    const qreal y = box.center().y();
    const qreal left = box.left() + 5;
    const qreal right = box.right() - 5;
    const qreal span = right - left;
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(left + 3, y), 3, 3);
    // The shaft stops 5 px short of the tip, so the arrowhead drawn next covers its end.
    painter.drawLine(QPointF(left + 3, y), QPointF(right - 5, y));
    painter.drawPolygon(QPolygonF() << QPointF(right, y) << QPointF(right - 6, y - 3.5)
                                    << QPointF(right - 6, y + 3.5));
    // Upper branch ends in a circle, lower branch in a square.
    const QPointF forkUp(left + span * 0.3, y);
    const QPointF upEnd(left + span * 0.55, y - 7);
    painter.setBrush(Qt::NoBrush);
    // Each branch rises or drops 7 px over its first 4 px, then runs level to its end.
    painter.drawPolyline(QPolygonF() << forkUp << QPointF(forkUp.x() + 4, upEnd.y()) << upEnd);
    painter.setBrush(ink);
    // The circle's centre sits 2 px past the branch end so the branch meets its edge.
    painter.drawEllipse(upEnd + QPointF(2, 0), 2.2, 2.2);
    const QPointF forkDown(left + span * 0.45, y);
    const QPointF downEnd(left + span * 0.72, y + 7);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF()
                         << forkDown << QPointF(forkDown.x() + 4, downEnd.y()) << downEnd);
    painter.setBrush(ink);
    // A 4.4 px square whose left edge is at the branch end, centred on it vertically.
    painter.drawRect(QRectF(downEnd.x(), downEnd.y() - 2.2, 4.4, 4.4));
}

void DrawWarning(QPainter& painter, const QRectF& box, QColor ink) {
    const QRectF area = box.adjusted(3, 2, -3, -2);
    // Apex at the top centre, base along the bottom of the inset area.
    const QPolygonF triangle{QPointF(area.center().x(), area.top()), area.bottomRight(),
                             area.bottomLeft()};
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The fill is a fixed colour, independent of the entry's paper.
    painter.setBrush(QColor(0xFF, 0xD0, 0x00));
    painter.drawPolygon(triangle);
    // The mark sits in the lower 70 % of the triangle with a font of at most 60 % of its height,
    // so it clears the narrow apex.
    DrawCaption(painter, u"!"_s, area.adjusted(0, area.height() * 0.3, 0, 0), ink,
                area.height() * 0.6, true);
}

void DrawConnector(QPainter& painter, const QRectF& box, QColor ink) {
    const QPointF c = box.center();
    // A 3 px margin keeps the outline and the studs inside the picture.
    const qreal r = std::min(box.width(), box.height()) / 2 - 3;
    // The gradient's focus is shifted up and left for a highlight; it reaches the outer colour at
    // 1.6 r.
    QRadialGradient metal(c - QPointF(r / 3, r / 3), r * 1.6);
    metal.setColorAt(0, QColor(0xF8, 0xF8, 0xF8));
    metal.setColorAt(1, QColor(0x8A, 0x8E, 0x94));
    painter.setPen(QPen(ink, 1));
    painter.setBrush(metal);
    painter.drawEllipse(c, r, r);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawEllipse(c, r * 0.55, r * 0.55);
    painter.setBrush(QColor(0xE0, 0xB0, 0x40));
    painter.drawEllipse(c, r * 0.18, r * 0.18);
    // The bayonet studs.
    painter.setBrush(QColor(0xB0, 0xB4, 0xB8));
    // Studs sit on the left and right rim, where the outer circle meets the horizontal through the
    // centre.
    painter.drawEllipse(QPointF(c.x() - r, c.y()), 2, 2);
    painter.drawEllipse(QPointF(c.x() + r, c.y()), 2, 2);
}

void DrawKeyLock(QPainter& painter, const PictureEntry& entry) {
    const qreal h = entry.size.height();
    // The lock body fills the lower part at the left, 0.7 h wide and 0.45 h tall from 0.45 h down.
    const QRectF body(3, h * 0.45, h * 0.7, h * 0.45);
    painter.setPen(QPen(entry.ink, 1.6));
    painter.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse 2 px inside the body on each side, drawn before
    // the body so its lower ends are hidden.
    painter.drawArc(QRectF(body.left() + 2, 2, body.width() - 4, h * 0.7), 0, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(entry.ink);
    painter.drawRoundedRect(body, 1.5, 1.5);
    // The caption box starts 3 px right of the body and is aligned left; its font may be at most h
    // − 3 px.
    DrawCaption(painter, entry.caption, QRectF(body.right() + 3, 0, entry.size.width(), h),
                entry.ink, h - 3, true, Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawKey(QPainter& painter, const PictureEntry& entry) {
    // Panel grey goes down first so everything outside the rounded body shows the panel, not the
    // paper passed to the body.
    painter.fillRect(QRect(QPoint(), entry.size), kPanelFace);
    const QRectF area(QPointF(), entry.size);
    DrawKeyBody(painter, area, entry.paper);
    // The face is inset a little inside the body so the caption or arrow keeps clear of the
    // outline and highlight.
    const QRectF face = area.adjusted(4, 3, -5, -4);
    if (entry.motif == Motif::Caption)
        DrawCaption(painter, entry.caption, face, entry.ink, entry.size.height() * 0.45, true);
    else
        DrawArrow(painter, face, entry.motif, entry.ink);
}

void DrawPowerKey(QPainter& painter, const PictureEntry& entry) {
    painter.fillRect(QRect(QPoint(), entry.size), kPanelFace);
    const QRectF area(QPointF(), entry.size);
    DrawKeyBody(painter, area, entry.paper);
    // A lamp at the left: dark when off, glowing when on.
    const bool on = entry.paper.green() > entry.paper.red() + 60;
    const QPointF lamp(11, area.center().y() - 0.5);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(on ? QColor(0xB8, 0xFF, 0x90) : QColor(0x9A, 0x9A, 0x9A));
    painter.drawEllipse(lamp, 4, 4);
    // The caption starts 17 px in, right of the lamp, which ends at 15 px (centre 11, radius 4).
    DrawCaption(painter, entry.caption, area.adjusted(17, 3, -5, -4), entry.ink,
                entry.size.height() * 0.38, true);
}

void DrawSymbol(QPainter& painter, const PictureEntry& entry) {
    const QRectF area(QPointF(), entry.size);
    painter.fillRect(area, entry.paper);
    switch (entry.motif) {
        case Motif::PowerSign:
            DrawPowerSign(painter, area.center() + QPointF(0, 1.5),
                          std::min(area.width(), area.height()) * 0.32, entry.ink, 2.6);
            break;
        case Motif::Usb:
            DrawUsb(painter, area, entry.ink);
            break;
        case Motif::Warning:
            DrawWarning(painter, area, entry.ink);
            break;
        case Motif::Connector:
            DrawConnector(painter, area, entry.ink);
            break;
        // Any other motif leaves the plain paper.
        default:
            break;
    }
}

void DrawLogo(QPainter& painter, const QRectF& box, const PictureEntry& entry) {
    painter.setPen(Qt::NoPen);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, entry.paper.lighter(140));
    shade.setColorAt(1, entry.paper);
    painter.setBrush(shade);
    // The corner radius is 18 % of the box height, so it scales with the logo.
    painter.drawPath(RoundedBox(box, box.height() * 0.18));
    // A lime sine wave under the letters: the meter's test signal.
    QPainterPath wave;
    const qreal y = box.bottom() - box.height() * 0.2;
    // 61 points across 84 % of the width, starting 8 % in; the phase runs to 4π, giving two full
    // periods.
    for (int i = 0; i <= 60; ++i) {
        const qreal x = box.left() + box.width() * (0.08 + 0.84 * i / 60.0);
        const QPointF p(x, y + std::sin(i / 60.0 * 4 * M_PI) * box.height() * 0.07);
        i == 0 ? wave.moveTo(p) : wave.lineTo(p);
    }
    // The pen grows with the box but is never thinner than 1.5 px.
    painter.setPen(QPen(QColor(0x7C, 0xFF, 0x4C), std::max(1.5, box.height() * 0.05)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);

    QFont font = SansFont(box.height() * 0.62, true);
    font.setItalic(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    painter.setFont(font);
    painter.setPen(entry.ink);
    // The text box is shifted up by 12 % of the height, lifting the letters above the wave.
    painter.drawText(box.adjusted(0, -box.height() * 0.12, 0, -box.height() * 0.12),
                     Qt::AlignCenter, entry.caption);
}

void DrawBanner(QPainter& painter, const PictureEntry& entry) {
    const QRectF area(QPointF(), entry.size);
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, entry.paper.darker(160));
    sky.setColorAt(1, QColor(0x0F, 0x6E, 0x7A));
    painter.fillRect(area, sky);
    // Faint grid, as on a measuring screen.
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Grid lines every 24 px in both directions, starting at the edge.
    for (qreal x = 0; x < area.width(); x += 24)
        painter.drawLine(QPointF(x, 0), QPointF(x, area.height()));
    for (qreal y = 0; y < area.height(); y += 24)
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));

    // The banner's layout uses fixed pixel positions and sizes, not scaled with entry.size.
    const QRectF logo(20, 26, 132, 44);
    DrawLogo(painter, logo,
             PictureEntry{{}, PictureKind::Logo, u"KVX"_s, {}, entry.ink, entry.paper});

    const QStringList lines = entry.caption.split(u'\n');
    painter.setPen(entry.ink);
    painter.setFont(SansFont(28, true));
    // value() gives an empty string for a missing line, so a one-line caption leaves the second
    // row blank and any third line is not drawn.
    painter.drawText(QRectF(170, 20, 280, 40), Qt::AlignLeft | Qt::AlignVCenter, lines.value(0));
    painter.setFont(SansFont(15, false));
    painter.setPen(QColor(0xC8, 0xE6, 0xFF));
    painter.drawText(QRectF(172, 60, 280, 24), Qt::AlignLeft | Qt::AlignVCenter, lines.value(1));

    painter.setPen(QPen(QColor(0x7C, 0xFF, 0x4C), 2));
    painter.drawLine(QPointF(20, 96), QPointF(area.width() - 20, 96));
}

void DrawSoftKeyLabel(QPainter& painter, const PictureEntry& entry) {
    const QRectF area(QPointF(), entry.size);
    painter.fillRect(area, Qt::black);
    // A Blank motif is a plain black label with no frame or caption.
    if (entry.motif == Motif::Blank) return;
    const QRectF frame = area.adjusted(2.5, 2.5, -2.5, -2.5);
    const bool selected = entry.kind == PictureKind::SoftKeySelected;
    // Only SoftKeySelected is filled with its paper; SoftKeyLabel and SoftKeyUnselected get a grey
    // outline with no fill.
    painter.setPen(QPen(selected ? entry.paper : QColor(0x70, 0x70, 0x70), 1.2));
    painter.setBrush(selected ? QBrush(entry.paper) : QBrush(Qt::NoBrush));
    painter.drawPath(RoundedBox(frame, 5));
    DrawCaption(painter, entry.caption, frame.adjusted(5, 1, -5, -1), entry.ink, 15, true);
}

void DrawField(QPainter& painter, const PictureEntry& entry) {
    const QRectF area(QPointF(), entry.size);
    painter.fillRect(area, entry.paper);
    // Units sit centred beside their value; field texts start at the left like
    // the text fields around them.
    const bool unit = entry.size.width() < 40;
    DrawCaption(painter, entry.caption, area.adjusted(2, 0, -2, 0), entry.ink,
                entry.size.height() - 4, true,
                unit ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawScreenText(QPainter& painter, const PictureEntry& entry) {
    const QRectF area(QPointF(), entry.size);
    painter.fillRect(area, entry.paper);
    DrawCaption(painter, entry.caption, area.adjusted(1, 0, -1, 0), entry.ink,
                entry.size.height() - 3, true);
}

}  // namespace

QImage DrawPicture(const PictureEntry& entry) {
    // RGB32 has no alpha; filling with the paper first gives a background for every kind,
    // including those whose routine does not paint the whole image.
    QImage image(entry.size, QImage::Format_RGB32);
    image.fill(entry.paper);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    switch (entry.kind) {
        case PictureKind::KeyFace:
            DrawKey(painter, entry);
            break;
        case PictureKind::PowerKey:
            DrawPowerKey(painter, entry);
            break;
        case PictureKind::PanelSymbol:
            DrawSymbol(painter, entry);
            break;
        case PictureKind::Indicator:
            painter.fillRect(image.rect(), entry.paper);
            DrawKeyLock(painter, entry);
            break;
        case PictureKind::Logo:
            painter.fillRect(image.rect(), kPanelFace);
            // The logo is inset 1 px, so panel grey shows around its rounded corners.
            DrawLogo(painter, QRectF(image.rect()).adjusted(1, 1, -1, -1), entry);
            break;
        case PictureKind::Banner:
            DrawBanner(painter, entry);
            break;
        case PictureKind::SoftKeyLabel:
        case PictureKind::SoftKeySelected:
        case PictureKind::SoftKeyUnselected:
            DrawSoftKeyLabel(painter, entry);
            break;
        case PictureKind::FieldPicture:
            DrawField(painter, entry);
            break;
        case PictureKind::ScreenLabel:
        case PictureKind::UnitPicture:
            DrawScreenText(painter, entry);
            break;
    }
    return image;
}

}  // namespace kvx::images
