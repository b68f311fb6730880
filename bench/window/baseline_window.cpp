// The baseline the experiment window is measured against: the least a Qt 6 program does to show
// one 857 x 857 image built into it. One widget paints the image as the experiment window paints
// its display, and a key asks for a repaint.
#include "harness.h"
#include "stimuli/embedded_set.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

// The reference image's rows, taken into this program by the assembler (baseline_image.S).
extern "C" unsigned char bench_baseline_rows[];

namespace {

using tintmeter::stimuli::kRowBytes;
using tintmeter::stimuli::kSide;

class ImageWindow : public QWidget {
public:
    ImageWindow() : image_(bench_baseline_rows, kSide, kSide, kRowBytes, QImage::Format_RGB888) {
        setObjectName(QStringLiteral("ImageV")); // where the harness looks for the display
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kSide, kSide);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        image_.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), image_);
    }
    void keyPressEvent(QKeyEvent* /*event*/) override { update(); }

private:
    QImage image_;
};

} // namespace

const int bench::kAnswersPerRun = 0;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ImageWindow window;
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
