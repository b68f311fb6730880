// The controls a form is built from: an image control, a label, a push button and a button
// with a glyph. Each is placed at fixed pixel coordinates by its form and keeps them; only a
// label changes its own size, to fit its text.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QWidget>

namespace tintmeter::forms {

// Shows its picture at the picture's own pixel size from the top-left corner: not stretched,
// not centred, opaque, one stored pixel on one device pixel whatever the display's scale.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture is shared, never copied: the caller's pixel rows must outlive this control.
    void setPicture(const QImage& picture);
    // Shows what `source` holds; both then share the same rows.
    void assignPicture(const TImage& source) { setPicture(source.picture_); }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// A line of text whose size follows the text, keeping its left and top edges. The status
// caption changes at every presentation, so its text is laid out once when it changes and not
// again at each paint: QLabel would lay it out three times to size itself and once more for
// every paint. Measured as QLabel measures it, drawn where QLabel draws it. Its text is set with
// setCaption: QLabel::setText, not being virtual, would leave the layout behind.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);

    QSize sizeHint() const override { return fitted_; }
    QSize minimumSizeHint() const override { return fitted_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();

    QTextLayout laidOut_;
    QSize fitted_;
};

// A push button of a keyboard-driven form: it takes the focus by Tab and by the mouse, and
// leaves its access key (the letter after "&" in the caption) and the keys of a dialog (Enter,
// the arrows) to the form, which decides them before the button sees the key.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
};

// A button with a glyph beside its caption. A kind other than Custom brings its own glyph and
// action; the caption, being in the form's language, is the form's to give.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    enum class Kind {
        Custom,
        Close, // a close glyph; a click closes the window the button sits on
    };

    explicit TBitBtn(QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_ = Kind::Custom;
};

} // namespace tintmeter::forms
