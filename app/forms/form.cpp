#include "app/forms/form.h"

#include "app/forms/accessibility.h"

#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tintmeter::forms {

namespace {

// The form's scroll bars answer the mouse only. Keys that a control leaves alone (Home, Page
// Down, an arrow on a label) would otherwise travel up to the scroll area and scroll the form.
class ClientScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

} // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent), scrollArea_(new ClientScroller(this)), client_(new QWidget) {
    installAccessibleInterfaces();
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // Tab must go from control to control, never stopping at the area that holds them.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(client_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
}

TForm::~TForm() = default;

void TForm::updateScrollRange() {
    QRect extent(0, 0, 0, 0);
    for (const QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(client_)) {
            extent |= control->geometry();
        }
    }
    client_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

void TForm::setOuterSize(QSize outer, QSize clientWithoutFrame) {
    pendingOuterSize_ = outer;
    // Sized to fit before it is shown, so that the window system places it on the screen; the
    // frame it then reports corrects the size once.
    const QSize assumedFrame = outer - clientWithoutFrame;
    resize(clientWithoutFrame.boundedTo(screen()->availableGeometry().size() - assumedFrame));
    fitOuterSize();
}

void TForm::fitOuterSize() {
    if (!pendingOuterSize_.isValid() || !isVisible()) {
        return;
    }
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull()) {
        return; // not framed yet, or never: the client size stands
    }
    // Once only: from then on the participant may size the window as they like.
    const QRect available = screen()->availableGeometry();
    const QSize outer = pendingOuterSize_.boundedTo(available.size());
    pendingOuterSize_ = QSize();
    resize(outer - frame);
    // A window larger than its screen is placed by some window managers partly off it, title
    // bar included. Shrunk to fit, it is also moved wholly onto the screen.
    const QRect placed(frameGeometry().topLeft(), outer);
    if (!available.contains(placed)) {
        move(std::clamp(placed.left(), available.left(), available.right() + 1 - outer.width()),
             std::clamp(placed.top(), available.top(), available.bottom() + 1 - outer.height()));
    }
}

void TForm::setActiveControl(QWidget* control) {
    // Outside an active window Qt records the widget and gives it the focus on activation.
    control->setFocus(Qt::OtherFocusReason);
}

void TForm::DoCreate() {
    if (OnCreate) {
        OnCreate();
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // Watching the window's QWindow, not qApp or the focused widget: there each key press is
    // seen exactly once, before it is handed to the focused widget. A filter on the application
    // sees it again at every widget it travels through.
    if (watched == previewedWindow_ && event->type() == QEvent::KeyPress) {
        return previewKey(*static_cast<QKeyEvent*>(event));
    }
    // A Wayland compositor frames the window without moving or resizing it, so its exposure is
    // the first moment the frame is known there. Sized once Qt is done with the exposure.
    if (watched == previewedWindow_ && event->type() == QEvent::Expose &&
        pendingOuterSize_.isValid()) {
        QMetaObject::invokeMethod(this, &TForm::fitOuterSize, Qt::QueuedConnection);
    }
    if (watched == previewedWindow_ && event->type() == QEvent::Expose && OnFirstFrame &&
        previewedWindow_->isExposed()) {
        // Seen before the window paints what it exposes; queued, the work runs once that frame
        // has gone out.
        QMetaObject::invokeMethod(this, std::exchange(OnFirstFrame, nullptr), Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::previewKey(const QKeyEvent& /*key*/) {
    return false;
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The QWindow exists from the first show on; it is replaced only if the native window is
    // made anew, and then watched anew.
    if (QWindow* handle = windowHandle(); handle && handle != previewedWindow_) {
        handle->installEventFilter(this);
        previewedWindow_ = handle;
    }
    fitOuterSize();
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOuterSize();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitOuterSize();
}

} // namespace tintmeter::forms
