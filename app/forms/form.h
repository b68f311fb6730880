// A window whose controls sit at fixed pixel positions on a client area, that sees every key
// press before the focused control does (previewKey), and whose active control holds the focus
// whenever the window is active.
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
    // With KeyPreview on, OnKeyPress receives the typed characters the form's previewKey hands
    // on, one UTF-16 code unit at a time, before the focused control sees the key.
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

    // Every key press of the window, before the focused control sees it: true takes the key,
    // which then goes no further. The form itself takes none.
    virtual bool previewKey(const QKeyEvent& key);

private:
    void fitOuterSize();

    QScrollArea* scrollArea_;
    QWidget* client_;
    QPointer<QWindow> previewedWindow_;
    QSize pendingOuterSize_;
};

} // namespace tintmeter::forms
