#include "app/forms/controls.h"

#include "app/forms/close_glyph.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>
#include <cmath>

namespace tintmeter::forms {

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Every pixel of the control is painted, by the picture or by the ground around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    QRegion ground = event->region();

    if (!picture_.isNull()) {
        // Qt scales an image by the device pixel ratio when it draws it. An image that claims
        // the widget's own ratio is drawn one stored pixel to one device pixel. The claim is made
        // on a view of our own over the same rows: changing the ratio of an image that is shared
        // (with the holder it came from) would make Qt copy all its pixels first. The view is
        // made with the non-const constructor for the same reason: one over const rows copies
        // them too when its ratio changes. Nothing ever writes through it.
        QImage view(const_cast<uchar*>(picture_.constBits()), picture_.width(), picture_.height(),
                    picture_.bytesPerLine(), picture_.format());
        view.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), view);
        ground -= QRect(0, 0, static_cast<int>(std::ceil(picture_.width() / ratio)),
                        static_cast<int>(std::ceil(picture_.height() / ratio)));
    }
    for (const QRect& rect : ground) {
        painter.fillRect(rect, palette().window());
    }
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    laidOut_.setCacheEnabled(true); // keeps the shaped glyphs for the paints to come
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    laidOut_.setTextOption(option);
    layOut();
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    layOut();
    // A child's adjustSize changes its size only, so the left and top edges stay.
    adjustSize();
}

// One line, laid out and measured as QLabel's text drawing does it: the advance and the line's
// height, each rounded up to whole pixels; an empty text is a line high and no wider.
void TLabel::layOut() {
    laidOut_.setText(text());
    laidOut_.setFont(font());
    laidOut_.beginLayout();
    QTextLine line = laidOut_.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    laidOut_.endLayout();
    fitted_ = text().isEmpty() ? QSize(0, fontMetrics().height())
                               : QSize(qCeil(line.naturalTextWidth()),
                                       qCeil(line.ascent() + line.descent()));
    updateGeometry();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layOut();
    }
}

void TLabel::paintEvent(QPaintEvent* /*event*/) {
    if (laidOut_.lineCount() == 0) {
        return;
    }
    QPainter painter(this);
    // The widget's palette names the colour group its state asks for: disabled, inactive.
    painter.setPen(palette().color(foregroundRole()));
    // Centred in the label's height as QLabel centres it, by the font's own line height: that is
    // fractional (QTextLine::height rounds it up), and the fraction shows at a display scale of 2.
    const QTextLine line = laidOut_.lineAt(0);
    line.draw(&painter, QPointF(0, (height() - (line.ascent() + line.descent())) / 2));
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void TButton::setCaption(const QString& caption) {
    setText(caption);
    // Qt would claim Alt plus the marked letter as a shortcut of its own, which fires before the
    // form sees the key and clicks only after an animation. The form answers access keys itself,
    // at once and with or without Alt, so the button's own claim is given up.
    setShortcut(QKeySequence());
}

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

void TBitBtn::setKind(Kind kind) {
    kind_ = kind;
    switch (kind) {
    case Kind::Custom:
        break;
    case Kind::Close:
        setIcon(closeIcon());
        setIconSize(QSize(kGlyphSide, kGlyphSide));
        connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
        break;
    }
}

} // namespace tintmeter::forms
