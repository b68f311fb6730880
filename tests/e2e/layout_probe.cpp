// Linked into a copy of the program (its own main unchanged): reports on stdout where the
// window's controls lie, so a test on a real X server can tell what can be seen and reached.
//
// Each report is one line, written whenever the display has been painted and after every scroll:
//   probe: scale S outer W H status TEXT scroll X Y of MAXX MAXY view W H controls NAME:X,Y,W,H ...
// S is the device pixel ratio; outer the window's size with its frame; TEXT the status label's;
// X Y the client area's scrolled offset and MAXX MAXY its largest; W H the size of the part in
// view; every visible control follows with its place on the client area, all in layout pixels.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cstdio>

namespace {

class Probe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("ImageV")) {
            if (scroller_ == nullptr) {
                attach(static_cast<QWidget*>(watched));
            }
            reportSoon();
        }
        return false;
    }

private:
    void attach(QWidget* display) {
        for (QWidget* up = display->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                scroller_ = area;
                break;
            }
        }
        if (scroller_ == nullptr) {
            std::fputs("probe: the display lies in no scroll area\n", stdout);
            std::fflush(stdout);
            return;
        }
        for (QScrollBar* bar : {scroller_->horizontalScrollBar(), scroller_->verticalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, &Probe::reportSoon);
            connect(bar, &QScrollBar::rangeChanged, this, &Probe::reportSoon);
        }
    }

    // After the events that moved the view have been handled, so it has been drawn too.
    void reportSoon() { QMetaObject::invokeMethod(this, &Probe::report, Qt::QueuedConnection); }

    void report() {
        const QWidget* client = scroller_->widget();
        const QScrollBar* h = scroller_->horizontalScrollBar();
        const QScrollBar* v = scroller_->verticalScrollBar();
        const QWidget* window = client->window();
        const auto* status = client->findChild<QLabel*>(QStringLiteral("Label14"));
        QString line = QStringLiteral("probe: scale %1 outer %2 %3 status %4 ")
                           .arg(client->devicePixelRatioF())
                           .arg(window->frameGeometry().width())
                           .arg(window->frameGeometry().height())
                           .arg(status ? status->text() : QStringLiteral("(none)"));
        line += QStringLiteral("scroll %1 %2 of %3 %4 view %5 %6 controls")
                    .arg(h->value())
                    .arg(v->value())
                    .arg(h->maximum())
                    .arg(v->maximum())
                    .arg(scroller_->viewport()->width())
                    .arg(scroller_->viewport()->height());
        for (const QWidget* control : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisibleTo(client)) {
                const QRect r = control->geometry();
                line += QStringLiteral(" %1:%2,%3,%4,%5")
                            .arg(control->objectName())
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
            }
        }
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

    QScrollArea* scroller_ = nullptr;
};

void install() {
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
