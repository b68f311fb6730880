// The application object: the Qt application, the one form it owns and the message loop.
//
// The form is the main form: Run shows it and returns when it is closed. It is a top-level
// window of its own, so it carries the task-bar entry with its own caption and icon.
#pragma once

#include "app/forms/form.h"

#include <QApplication>
#include <memory>

namespace tintmeter::forms {

class TApplication {
public:
    // Qt is given the program's name and nothing else, so nothing on the command line (Qt's
    // own options included) changes what the program does.
    explicit TApplication(const char* programName);
    ~TApplication();

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The same look on every desktop: the Fusion style with its own colours, whatever theme
    // the desktop has.
    void Initialize();

    // Makes the main form, of class Form, sets `variable` to it, then runs its creation
    // handler. The program has one form; a second call replaces the first.
    template <class Form> void CreateForm(Form*& variable) {
        auto form = std::make_unique<Form>();
        variable = form.get();
        mainForm_ = std::move(form);
        variable->DoCreate();
    }

    // Shows the main form, gives it the keyboard focus, and dispatches events until it is
    // closed. Returns the exit code: 0 after a close.
    int Run();

    TForm* mainForm() const { return mainForm_.get(); }

private:
    // Watches Qt's start on the platform from before the QApplication is made until it stands.
    class PlatformStart {
    public:
        PlatformStart();
        ~PlatformStart();
        // The platform stands: what was held back goes out as Qt would have written it.
        void done();
    };

    int argc_ = 1;
    char* argv_[2];
    PlatformStart platformStart_; // before qt_, which it watches being made
    QApplication qt_;
    std::unique_ptr<TForm> mainForm_; // destroyed before qt_
};

// True when there is a display to open a window on: on Windows and macOS always; elsewhere an X
// or Wayland display, or a platform named for Qt. Without one Qt would abort.
bool displayAvailable();

// Where Qt cannot open a window (no plugin for the platform, no display it can reach), it writes
// its attempts in several lines and aborts. The program says it in one line instead, built from
// what Qt said on the way (`said`, its warnings in order; `fatal`, its last word), and ends with
// exit code 1.
QString platformFailureLine(const QStringList& said, const QString& fatal);

} // namespace tintmeter::forms
