#include "harness.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {
namespace {

// The driver reads the same clock before it starts the process, so the two readings subtract.
std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A figure of /proc/self/status, in bytes; -1 when the kernel does not give it.
long long statusBytes(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = 0;
    while (status >> key) {
        if (key == wanted && status >> kib) {
            return kib * 1024;
        }
    }
    return -1;
}

// Leaves without tearing the window down: both programs would spend the same on it, and it is
// no part of what is measured.
[[noreturn]] void finish() {
    std::fflush(stdout);
    std::_Exit(0);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "benchmark: %s\n", what);
    std::fflush(stdout);
    std::_Exit(1);
}

enum class Mode { StartUp, Present, Memory };

// Counts the paints of the display, found by its name, and acts once after the first. Watches
// the whole application, since the program makes its window without telling anyone.
class PaintWatch : public QObject {
public:
    PaintWatch(Mode mode, int count = 0, int firstKeyAfterMs = 0)
        : mode_(mode), count_(count), firstKeyAfterMs_(firstKeyAfterMs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        if (display_ == nullptr && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("ImageV")) {
            display_ = static_cast<QWidget*>(watched);
        }
        if (watched == display_ && paints_++ == 0) {
            // Still inside the paint: act once it, and the flush of the window to the screen
            // that follows it, are done.
            QMetaObject::invokeMethod(
                this, [this] { afterFirstPaint(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void afterFirstPaint() {
        switch (mode_) {
        case Mode::StartUp:
            // A round trip: the display server has taken the frame, not just been sent it.
            QGuiApplication::sync();
            std::printf("painted-at-ns %lld\n", static_cast<long long>(monotonicNs()));
            finish();
        case Mode::Present:
            // A participant's first key comes after the first frame is on screen. The round trip
            // keeps the first key from paying for the X server finishing that frame; the wait,
            // with the event loop running, is the moment the program has before a participant
            // could answer.
            QGuiApplication::sync();
            QTimer::singleShot(firstKeyAfterMs_, this, [this] {
                present();
                finish();
            });
            return;
        case Mode::Memory:
            for (int i = 0; i < kAnswersPerRun; ++i) {
                keyAndPaint(Qt::Key_Y, 'y');
            }
            // The peak, then what is resident now by kind: private memory, mapped files (the
            // program and its images among them) and shared memory (the window's pixels).
            std::printf("peak-resident-bytes %lld %lld %lld %lld\n", statusBytes("VmHWM:"),
                        statusBytes("RssAnon:"), statusBytes("RssFile:"), statusBytes("RssShmem:"));
            finish();
        }
    }

    // Types one key into the window's QWindow, the way the platform hands a key to Qt, and
    // returns once the display has been painted anew.
    void keyAndPaint(Qt::Key key, char text) {
        const int before = paints_;
        QWindow* window = display_->window()->windowHandle();
        if (text != 0) {
            QTest::keyClick(window, text);
        } else {
            QTest::keyClick(window, key);
        }
        const std::int64_t deadline = monotonicNs() + 5'000'000'000;
        while (paints_ == before) {
            QCoreApplication::processEvents();
            if (monotonicNs() > deadline) {
                fail("a key left the display unpainted for 5 s");
            }
        }
    }

    // Each answer: from the key handed to Qt to the new image painted and flushed (the
    // handler and the repaint), and on to the display server's acknowledgement.
    void present() {
        // Before the first run the first key opens it: one key more, on the same path.
        int answered = -1;
        for (int i = 0; i < count_; ++i) {
            if (kAnswersPerRun > 0 && answered == kAnswersPerRun) {
                keyAndPaint(Qt::Key_Return, 0); // the next-run button has the focus
                answered = 0;
            }
            const std::int64_t start = monotonicNs();
            keyAndPaint(Qt::Key_Y, 'y');
            const std::int64_t painted = monotonicNs();
            QGuiApplication::sync();
            const std::int64_t acknowledged = monotonicNs();
            ++answered;
            std::printf("present-ns %lld %lld\n", static_cast<long long>(painted - start),
                        static_cast<long long>(acknowledged - start));
        }
    }

    Mode mode_;
    int count_;
    int firstKeyAfterMs_;
    QWidget* display_ = nullptr;
    int paints_ = 0;
};

void install() {
    const QByteArray request = qgetenv("TINTMETER_BENCH");
    if (request.isEmpty()) {
        return;
    }
    const QList<QByteArray> words = request.split(' ');
    PaintWatch* watch = nullptr;
    if (words.size() == 1 && words[0] == "start-up") {
        watch = new PaintWatch(Mode::StartUp);
    } else if (words.size() == 3 && words[0] == "present" && words[1].toInt() > 0 &&
               words[2].toInt() >= 0) {
        watch = new PaintWatch(Mode::Present, words[1].toInt(), words[2].toInt());
    } else if (words.size() == 1 && words[0] == "memory") {
        watch = new PaintWatch(Mode::Memory);
    } else {
        fail("TINTMETER_BENCH is none of: start-up, present COUNT FIRST_KEY_AFTER_MS, memory");
    }
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

Q_COREAPP_STARTUP_FUNCTION(install)

} // namespace

} // namespace bench
