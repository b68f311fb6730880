/*
 * Turns a laid-out figure into pixels and then into a PNG file. The shapes are drawn on an
 * in-memory image, the image is encoded into a byte array, and only then is the target opened, so
 * a failed encoding leaves an existing file untouched. Failures come back as text and success as
 * an empty optional.
 */
#include "threshold/plot_png.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tintmeter::threshold::plot {

namespace {

QColor qColour(Colour c) {
    return QColor(c.red, c.green, c.blue);
}

// The overload is picked by the shape's type. Each sets the pen it needs, so nothing depends on
// what was drawn before.
struct Painter {
    QPainter& painter;

    void operator()(const Line& l) const {
        QPen pen(qColour(l.colour), l.width);
        if (l.dashed) {
            // Dash lengths are in pen widths in Qt; these match the SVG's 6 and 4 pixels.
            pen.setDashPattern({6 / l.width, 4 / l.width});
        }
        // Qt's default square cap would lengthen each dash by half a pen width at both ends and
        // narrow the gaps.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    void operator()(const Polyline& c) const {
        QPolygonF polygon;
        for (const auto& [x, y] : c.points) {
            polygon << QPointF(x, y);
        }
        painter.setPen(QPen(qColour(c.colour), c.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(polygon);
    }
    void operator()(const Disc& d) const {
        painter.setPen(QPen(qColour(d.outline), 1));
        painter.setBrush(qColour(d.fill));
        painter.drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
    }
    void operator()(const Text& t) const {
        QFont font(QStringLiteral("sans-serif"));
        font.setPixelSize(static_cast<int>(t.size));
        const QString text = QString::fromStdString(t.text);
        const double advance = QFontMetricsF(font).horizontalAdvance(text);
        // drawText starts at the left of the baseline, so the anchor becomes a shift back: a
        // middle-anchored text 60 pixels wide starts 30 before its point.
        const double shift = t.anchor == Anchor::Start    ? 0
                             : t.anchor == Anchor::Middle ? advance / 2
                                                          : advance;
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Moving the origin before turning makes upright text pivot on its anchor, and the shift
        // then runs along the turned baseline.
        painter.translate(t.x, t.y);
        if (t.upright) {
            painter.rotate(-90);
        }
        painter.drawText(QPointF(-shift, 0), text);
        painter.restore();
    }
};

} // namespace

std::optional<std::string> writePng(const Figure& figure, const std::string& path) {
    QImage image(figure.width, figure.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const Painter paint{painter};
        for (const Line& line : figure.lines) {
            paint(line);
        }
        for (const Polyline& curve : figure.curves) {
            paint(curve);
        }
        for (const Disc& disc : figure.discs) {
            paint(disc);
        }
        for (const Text& text : figure.texts) {
            paint(text);
        }
    }
    // Encoded in memory, so that a disk that fails is the file's error, in the tool's words, and
    // not libpng's, which it prints itself.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png")) {
        return "cannot write " + path + ": the PNG could not be encoded";
    }
    QFile file(QString::fromStdString(path));
    // A short write counts as failure, and the flush brings out errors still hidden in QFile's
    // buffer.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size() && file.flush();
    // Taken before close(), which can reset the error text.
    const QString reason = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        return "cannot write " + path + ": " +
               (written ? file.errorString() : reason).toStdString();
    }
    return std::nullopt;
}

} // namespace tintmeter::threshold::plot
