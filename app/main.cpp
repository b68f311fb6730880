// tintmeter: the experiment's one window and its message loop, after its command line (options.h).
#include "app/form1.h"
#include "app/forms/application.h"
#include "app/icon/application_icon.h"
#include "app/language.h"
#include "app/options.h"
#include "app/session_bus.h"
#include "build_config.h"

#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using tintmeter::app::Form1;

namespace {

// A Windows program with a window has no console of its own; what it has to say about its
// command line goes to the console it was started from, if any.
void attachConsole() {
#ifdef Q_OS_WIN
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const tintmeter::app::Options options = tintmeter::app::readOptions(arguments);
    if (!options.error.empty()) {
        attachConsole();
        std::fprintf(stderr, "tintmeter: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        attachConsole();
        std::fputs(tintmeter::app::usage().c_str(), stdout);
        return 0;
    }
    if (!tintmeter::forms::displayAvailable()) {
        std::fputs("tintmeter: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set); start it from a desktop session\n",
                   stderr);
        return 1;
    }

    tintmeter::preventSessionBusAutolaunch();
    tintmeter::forms::TApplication Application(argv[0]);
    QApplication::setWindowIcon(tintmeter::app::applicationIcon());
    QApplication::setApplicationVersion(QString::fromLatin1(
        tintmeter::kVersion.data(), static_cast<qsizetype>(tintmeter::kVersion.size())));
    tintmeter::app::installLanguage(
        options.language.isEmpty() ? tintmeter::app::chooseLanguage(QLocale::system().uiLanguages())
                                   : options.language);
    Application.Initialize();
    Application.CreateForm(Form1);
    Form1->setObserver(options.observer);
    return Application.Run();
}
