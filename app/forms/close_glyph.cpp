#include "app/forms/close_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace tintmeter::forms {

namespace {

struct Palette {
    QColor outline;
    QColor sign;
    QColor signText;
    QColor frame;
    QColor doorway;
    QColor door;
};

constexpr Palette kEnabled{{40, 40, 40},    {0, 150, 60}, {255, 255, 255},
                           {110, 110, 110}, {30, 30, 30}, {180, 120, 60}};
constexpr Palette kGreyed{{150, 150, 150}, {190, 190, 190}, {235, 235, 235},
                          {170, 170, 170}, {160, 160, 160}, {205, 205, 205}};

// Coordinates below are on the 18 x 18 grid; the painter scales them to the device pixels.
void draw(QPainter& painter, const Palette& colours) {
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The exit sign over the doorway, with a white arrow pointing out.
    painter.fillRect(QRectF(4, 0, 11, 4), colours.sign);
    painter.setPen(QPen(colours.signText, 1));
    painter.drawLine(QPointF(6.5, 2), QPointF(12.5, 2));
    painter.drawLine(QPointF(11, 1), QPointF(12.5, 2));
    painter.drawLine(QPointF(11, 3), QPointF(12.5, 2));

    // The frame and the dark doorway behind the open door.
    painter.fillRect(QRectF(5, 5, 9, 13), colours.frame);
    painter.fillRect(QRectF(6, 6, 7, 12), colours.doorway);

    // The door swung towards the viewer on its left hinge: a leaf wider at the front edge.
    QPainterPath leaf;
    leaf.moveTo(6, 6);
    leaf.lineTo(2, 4);
    leaf.lineTo(2, 17);
    leaf.lineTo(6, 17);
    leaf.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(leaf, colours.door);
    painter.setPen(QPen(colours.outline, 0.8));
    painter.drawPath(leaf);
    // The handle.
    painter.fillRect(QRectF(3, 10, 1, 2), colours.outline);
}

} // namespace

QPixmap closeGlyph(bool greyed, qreal devicePixelRatio) {
    const int side = qRound(kGlyphSide * devicePixelRatio);
    QPixmap glyph(side, side);
    glyph.setDevicePixelRatio(devicePixelRatio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    draw(painter, greyed ? kGreyed : kEnabled);
    return glyph;
}

QIcon closeIcon() {
    QIcon icon;
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        icon.addPixmap(closeGlyph(false, ratio), QIcon::Normal);
        icon.addPixmap(closeGlyph(true, ratio), QIcon::Disabled);
    }
    return icon;
}

} // namespace tintmeter::forms
