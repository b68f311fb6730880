// tintmeter: the experiment's one window and its message loop.
#include "app/form1.h"
#include "app/forms/application.h"
#include "app/icon/application_icon.h"
#include "app/language.h"
#include "build_config.h"
#include "session_bus.h"

#include <QLocale>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using tintmeter::app::Form1;

namespace {

// What the command line asks for. The program takes its own options only; Qt is given none, so
// nothing else on the command line changes what the program does.
struct Options {
    QString language; // empty: the system's
    QString observer; // empty: Ctrl+C copies the run in the grid
    bool help = false;
    std::string error; // set: the command line is wrong, and this says why
};

QString languageList() {
    return (QStringList{tintmeter::app::kSourceLanguage.toString()} +
            tintmeter::app::translatedLanguages())
        .join(QStringLiteral(", "));
}

Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string argument = argv[i];
        std::string code;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--observer" || argument.starts_with("--observer=")) {
            if (argument == "--observer" && i + 1 == argc) {
                options.error = "--observer needs the observer's name";
                break;
            }
            const std::string name = argument == "--observer"
                                         ? std::string(argv[++i])
                                         : argument.substr(std::strlen("--observer="));
            options.observer = QString::fromLocal8Bit(name).trimmed();
            // The name labels each copied line, "NAME: answers": the reader ends it at the colon.
            if (options.observer.isEmpty() || options.observer.contains(u':') ||
                options.observer.contains(u'\uFF1A') || options.observer.contains(u'\n') ||
                options.observer.contains(u'\r') || options.observer.startsWith(u'#')) {
                options.error = "--observer: expected a name without a colon, a line break or a "
                                "leading #, found \"" +
                                name + "\"";
            }
            continue;
        }
        if (argument == "--language") {
            if (i + 1 == argc) {
                options.error = "--language needs a language: " + languageList().toStdString();
                break;
            }
            code = argv[++i];
        } else if (argument.starts_with("--language=")) {
            code = argument.substr(std::strlen("--language="));
        } else {
            options.error = "unknown argument \"" + argument + "\" (tintmeter --help says more)";
            break;
        }
        options.language = tintmeter::app::resolveLanguage(QString::fromLocal8Bit(code));
        if (options.language.isEmpty()) {
            options.error = "no translation into \"" + code + "\"; the window can be shown in " +
                            languageList().toStdString();
        }
    }
    return options;
}

std::string usage() {
    return "usage: tintmeter [--language CODE] [--observer NAME]\n"
           "\n"
           "Opens the experiment window. Its texts are shown in the first of the system's\n"
           "interface languages that the program has (on Linux LANGUAGE, LC_ALL, LC_MESSAGES,\n"
           "LANG; on Windows the display language), and in Japanese, the language they are\n"
           "written in, when it has none of them.\n"
           "\n"
           "  --language CODE  the window's language for this session, whatever the system's:\n"
           "                   " +
           languageList().toStdString() +
           "\n"
           "  --observer NAME  Ctrl+C copies every run of the session so far, one line each,\n"
           "                   NAME: NNNNNNYNYYYYY, as tintmeter-threshold reads a class;\n"
           "                   kept in memory only, gone with the window\n"
           "  --help           print this and exit\n";
}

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
    const Options options = readOptions(argc, argv);
    if (!options.error.empty()) {
        attachConsole();
        std::fprintf(stderr, "tintmeter: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        attachConsole();
        std::fputs(usage().c_str(), stdout);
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
