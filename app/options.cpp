/*
 * Turns the command line into an Options value and builds the help text. readOptions walks the
 * arguments once and offers each to valueOf, one option after another; valueOf moves the shared
 * index on when it takes the next argument as a value. The first problem is put into options.error
 * as a sentence and ends the walk, and main looks at it before the other fields.
 */
#include "app/options.h"

#include "app/language.h"
#include "window/session.h"

#include <QStringList>
#include <string_view>

namespace tintmeter::app {

namespace {

// Called before main creates the application object, so nothing here may depend on one.
std::string languageList() {
    return (QStringList{kSourceLanguage.toString()} + translatedLanguages())
        .join(QStringLiteral(", "))
        .toStdString();
}

// The value of "--NAME VALUE" or "--NAME=VALUE" at arguments[i], stepping i past a separate
// value; nothing when `option` is not at i. A separate value missing sets `missing`.
std::optional<std::string> valueOf(std::string_view option, std::span<const std::string> arguments,
                                   std::size_t& i, bool& missing) {
    const std::string& argument = arguments[i];
    if (argument == option) {
        if (i + 1 == arguments.size()) {
            missing = true;
            // Empty but still a match: readOptions stays in this option's branch, where it tests
            // `missing` first.
            return std::string();
        }
        // Taken whatever it looks like: "--observer --help" gives the value "--help" and shows no
        // help.
        return arguments[++i];
    }
    if (argument.starts_with(option) && argument.size() > option.size() &&
        argument[option.size()] == '=') {
        // "--language=de" has '=' at index 10, so the value starts at 11; "--language=" gives an
        // empty value that does not count as missing.
        return argument.substr(option.size() + 1);
    }
    return std::nullopt;
}

} // namespace

Options readOptions(std::span<const std::string> arguments) {
    Options options;
    // A repeated option replaces the earlier value.
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        bool missing = false;
        if (argument == "--help" || argument == "-h") {
            // The walk goes on, so an error in a later argument still wins over the help in main.
            options.help = true;
        } else if (const auto name = valueOf("--observer", arguments, i, missing)) {
            if (missing) {
                options.error = "--observer needs the observer's name";
            } else {
                // The name labels each copied line, "NAME: answers": the reader ends it at the
                // colon, and takes a line that starts with # for a comment.
                const auto usable =
                    window::observerName(QString::fromLocal8Bit(*name).toStdString());
                if (usable) {
                    options.observer = QString::fromStdString(*usable);
                } else {
                    options.error = "--observer: expected a name without a colon, a line break or "
                                    "a leading #, found \"" +
                                    *name + "\"";
                }
            }
        } else if (const auto code = valueOf("--language", arguments, i, missing)) {
            if (missing) {
                options.error = "--language needs a language: " + languageList();
            } else {
                // Holds the code of the translation found, not the one typed. Empty must end in an
                // error, since main takes an empty language as none chosen.
                options.language = resolveLanguage(QString::fromLocal8Bit(*code));
                if (options.language.isEmpty()) {
                    options.error = "no translation into \"" + *code +
                                    "\"; the window can be shown in " + languageList();
                }
            }
        } else {
            options.error = "unknown argument \"" + argument + "\" (tintmeter --help says more)";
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
           languageList() +
           "\n"
           "  --observer NAME  Ctrl+C copies every run of the session so far, one line each,\n"
           "                   NAME: NNNNNNYNYYYYY, as tintmeter-threshold reads a class;\n"
           "                   kept in memory only, gone with the window\n"
           "  --help           print this and exit\n";
}

} // namespace tintmeter::app
