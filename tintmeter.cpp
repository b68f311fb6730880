// tintmeter: the experiment's one window and its message loop.
#include "app/build_config.h"
#include "app/form1.h"
#include "app/forms/application.h"
#include "app/icon/application_icon.h"
#include "session_bus.h"

#include <cstdio>

using tintmeter::app::Form1;

int main(int /*argc*/, char** argv) {
    // Checked before the application object is built, because Qt ends the process itself when it
    // finds no display to connect to.
    if (!tintmeter::forms::displayAvailable()) {
        std::fputs("tintmeter: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set); start it from a desktop session\n",
                   stderr);
        return 1;
    }

    tintmeter::preventSessionBusAutolaunch();
    tintmeter::forms::TApplication Application(argv[0]);
    QApplication::setWindowIcon(tintmeter::app::applicationIcon());
    // The length is passed along with the data, so the conversion does not depend on a terminating
    // null.
    QApplication::setApplicationVersion(QString::fromLatin1(
        tintmeter::app::kVersion.data(), static_cast<qsizetype>(tintmeter::app::kVersion.size())));
    Application.Initialize();
    Application.CreateForm(Form1);
    // The message loop's result becomes the exit status.
    return Application.Run();
}
