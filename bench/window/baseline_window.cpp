// The baseline the experiment window is measured against: the least a Qt 6 program does to show
// one 857 x 857 image built into it. One widget paints the image as the experiment window paints
// its display, and a key asks for a repaint.
//
// Two steps towards the experiment window, asked for with words in TINTMETER_BENCH_BASELINE,
// tell where the window's extra start-up and memory go:
//   sized  the widget is as large as the window's client area, the image in its place there;
//   text   one line of the window's Japanese text is drawn too, in the window's font, so the
//          font system starts up as it must for the window.
#include "app/form1_description.h"
#include "harness.h"
#include "stimuli/embedded_set.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

// The reference image's rows, taken into this program by the assembler (cmake/EmbedBlob.cmake).
extern "C" unsigned char bench_baseline_rows[];

namespace {

using tintmeter::app::ControlDescription;
using tintmeter::app::description::kControls;
using tintmeter::stimuli::kRowBytes;
using tintmeter::stimuli::kSide;

const ControlDescription& control(std::string_view name) {
    return kControls[tintmeter::app::controlRow(name)];
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class ImageWindow : public QWidget {
public:
    ImageWindow(bool sized, bool text)
        : image_(bench_baseline_rows, kSide, kSide, kRowBytes, QImage::Format_RGB888) {
        setObjectName(QStringLiteral("ImageV")); // where the harness looks for the display
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (sized) {
            const ControlDescription& display = control("ImageV");
            imageAt_ = QPoint(display.left, display.top);
            resize(tintmeter::app::kClientWidth, tintmeter::app::kClientHeight);
        } else {
            resize(kSide, kSide);
        }
        if (text) {
            const ControlDescription& label = control("Label15");
            text_ = fromUtf8(label.caption);
            textAt_ = QPoint(label.left, label.top);
            QFont font(fromUtf8(tintmeter::app::kFontName));
            font.setPixelSize(tintmeter::app::kFontPixelHeight);
            setFont(font);
        }
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        if (size() != QSize(kSide, kSide)) {
            painter.fillRect(rect(), palette().window());
        }
        image_.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(imageAt_, image_);
        if (!text_.isEmpty()) {
            painter.drawText(QRect(textAt_, size()), Qt::AlignLeft | Qt::AlignTop, text_);
        }
    }
    void keyPressEvent(QKeyEvent* /*event*/) override { update(); }

private:
    QImage image_;
    QPoint imageAt_;
    QString text_;
    QPoint textAt_;
};

} // namespace

const int bench::kAnswersPerRun = 0;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QList<QByteArray> steps = qgetenv("TINTMETER_BENCH_BASELINE").split(' ');
    ImageWindow window(steps.contains("sized"), steps.contains("text"));
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
