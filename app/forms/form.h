// A window whose controls sit at fixed pixel positions on a client area, with the keyboard
// behaviour of a dialog: access keys answered with or without Alt, a key preview that hands
// every other typed character to the form before the focused control sees it, Tab order, and an
// active control that holds the focus whenever the window is active.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QScrollArea;
class QWindow;

namespace tintmeter::forms {

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Controls are made as children of the client area, at coordinates from its top-left
    // corner. When the window is smaller than the controls' extent the client area scrolls.
    QWidget* client() const { return client_; }
    // Takes the extent of the visible controls as the area to scroll over; call once the
    // controls are placed.
    void updateScrollRange();

    // The window's size with its frame, or as much of it as the screen's available area holds:
    // a window larger than that opens at the largest size that fits, wholly on the screen, and
    // scrolls. The frame is known only once the window system has framed the window; until then,
    // and where it never reports one, the client area takes `clientWithoutFrame` (as much of it as
    // fits beside a frame of the size their difference assumes).
    void setOuterSize(QSize outer, QSize clientWithoutFrame);

    // The control that has the focus whenever the window is active.
    void setActiveControl(QWidget* control);

    // Runs OnCreate: once, after the form and its controls are built and before it is shown.
    void DoCreate();

    std::function<void()> OnCreate;
    // With KeyPreview on, OnKeyPress receives every typed character that is no access key, one
    // UTF-16 code unit at a time, before the focused control does.
    bool KeyPreview = false;
    std::function<void(char16_t)> OnKeyPress;
    // Runs once, as soon as the window's first frame has been painted and handed to the window
    // system: the place for work that must be done before the user can answer, but that the
    // first frame need not wait for.
    std::function<void()> OnFirstFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool previewKey(const QKeyEvent& key);
    bool clickAccessKey(QChar typed);
    void fitOuterSize();

    QScrollArea* scrollArea_;
    QWidget* client_;
    QPointer<QWindow> previewedWindow_;
    QSize pendingOuterSize_;
};

} // namespace tintmeter::forms
