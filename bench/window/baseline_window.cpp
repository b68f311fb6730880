// The baseline the experiment window is measured against: the least a Qt 6 program does to show
// one 857 x 857 image built into it. One widget paints the image as the experiment window paints
// its display, and a key asks for a repaint.
//
// Asked for with words in TINTMETER_BENCH_BASELINE:
//   swap   each key shows the next of the thirteen test images instead of the same picture
//          again, as a presentation must: its 2.2 MB come from memory, not from the caches that
//          still hold the picture just drawn. All thirteen are read in first, as the window
//          reads them in once its first frame is out.
// and two steps towards the experiment window, which tell where its extra start-up, memory and
// presentation time go:
//   sized  the widget is as large as the window's client area, the image in its place there
//          (a key repaints the image's box alone, as in the window);
//   text   one line of the window's Japanese text is drawn too, in the window's font, so the
//          font system starts up as it must for the window.
#include "window/description.h"
#include "harness.h"
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

using tintmeter::window::ControlDescription;
using tintmeter::window::kControls;
using tintmeter::stimuli::kRowBytes;
using tintmeter::stimuli::kSide;
namespace stimuli = tintmeter::stimuli;

const ControlDescription& control(std::string_view name) {
    return kControls[tintmeter::window::controlRow(name)];
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QImage embeddedImage(int stimulusLevel) {
    return QImage(stimuli::embeddedPixels(stimulusLevel), kSide, kSide, kRowBytes,
                  QImage::Format_RGB888);
}

class ImageWindow : public QWidget {
public:
    ImageWindow(bool swap, bool sized, bool text)
        : image_(embeddedImage(stimuli::kReferenceLevel)), swap_(swap) {
        setObjectName(QStringLiteral("ImageV")); // where the harness looks for the display
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (sized) {
            const ControlDescription& display = control("ImageV");
            imageAt_ = QPoint(display.left, display.top);
            resize(tintmeter::window::kClientWidth, tintmeter::window::kClientHeight);
        } else {
            resize(kSide, kSide);
        }
        if (text) {
            const ControlDescription& label = control("Label15");
            text_ = fromUtf8(label.caption);
            textAt_ = QPoint(label.left, label.top);
            QFont font(fromUtf8(tintmeter::window::kFontName));
            font.setPixelSize(tintmeter::window::kFontPixelHeight);
            setFont(font);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // The ground around the picture, not under it: the window paints no pixel twice either.
        for (const QRect& ground : event->region() - QRect(imageAt_, QSize(kSide, kSide))) {
            painter.fillRect(ground, palette().window());
        }
        image_.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(imageAt_, image_);
        if (!text_.isEmpty()) {
            painter.drawText(QRect(textAt_, size()), Qt::AlignLeft | Qt::AlignTop, text_);
        }
    }
    void keyPressEvent(QKeyEvent* /*event*/) override {
        if (swap_) {
            shown_ = (shown_ + 1) % std::ssize(stimuli::kTestLevels);
            image_ = embeddedImage(stimuli::kTestLevels[static_cast<std::size_t>(shown_)]);
        }
        update(QRect(imageAt_, QSize(kSide, kSide))); // the picture's box, as in the window
    }

private:
    QImage image_;
    bool swap_;
    std::ptrdiff_t shown_ = -1; // the test image on show, by its place in kTestLevels
    QPoint imageAt_;
    QString text_;
    QPoint textAt_;
};

} // namespace

const int bench::kAnswersPerRun = 0;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QList<QByteArray> steps = qgetenv("TINTMETER_BENCH_BASELINE").split(' ');
    const bool swap = steps.contains("swap");
    if (swap) {
        for (int level : stimuli::kTestLevels) {
            stimuli::bringIntoMemory(level);
        }
    }
    ImageWindow window(swap, steps.contains("sized"), steps.contains("text"));
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
