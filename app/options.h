// The program's command line: what it asks for, read apart from main so that every form of it
// is tested without a window, and the usage text that describes it.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string>

namespace tintmeter::app {

// The program takes its own options only; Qt is given none, so nothing else on the command line
// changes what the program does.
struct Options {
    QString language; // empty: the system's
    QString observer; // empty: Ctrl+C copies the run in the grid
    bool help = false;
    std::string error; // set: the command line is wrong, and this says why
};

// Reads the arguments after the program's name, each in the system's 8-bit encoding:
// "--language CODE" or "--language=CODE" (a language the window can be shown in),
// "--observer NAME" or "--observer=NAME", "--help" or "-h". The first wrong one ends the reading.
Options readOptions(std::span<const std::string> arguments);

// What --help prints.
std::string usage();

} // namespace tintmeter::app
