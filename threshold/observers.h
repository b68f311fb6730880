// The answers of many observers, as they arrive: each file one observer, labelled lines
// ("NAME: NNNNNNYNYYYYY") with any number of observers in one file or paste, or the CSV that
// jsPsych writes from the plugin, one row per run or one per picture. No Qt in here; the tool and
// the page share it.
#pragma once

#include "threshold/answers.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tintmeter::threshold {

// One input as read: the name a message gives it (the file's path, or "standard input") and its
// bytes.
struct Source {
    std::string name;
    std::string_view text;
};

struct Observer {
    std::string name;
    std::vector<Run> runs;
};

struct ObserversError {
    std::string message; // "runs.csv: line 3, column 7: expected ..., found ..."
    int line = 0;        // the line it is on, 0 when it is about the source as a whole
};

struct ParsedObservers {
    std::vector<Observer> observers; // in the order each name first appears
    // Whether every observer came from plain lines of runs, one source each: the input the tool
    // has always read, whose single observer keeps its report.
    bool plainLines = true;
    // With excludeInterrupted: the pictures it made passed over, every observer's.
    std::optional<int> excluded;
    int repeatedHeaders = 0; // CSV headers met again after the first, as in files joined
    std::optional<ObserversError> error; // set: nothing in observers may be used
};

// Each source is, by its first line that is not blank or a comment:
// - jsPsych CSV when that line is a header with a column named "answers", one row per run, or
//   with "run", "level" and "response", one row per picture (threshold/jspsych_csv.h); the
//   observer from the column named byColumn, else the source;
// - labelled lines when that line has a colon: every run line labelled, NAME before the colon;
// - plain lines otherwise: the source's runs, one observer named after it (sourceName below).
// Runs of one name from several sources go to one observer. byColumn given and a source that is
// not CSV is an error, as is a file of plain lines named as another's observer. excludeInterrupted
// counts each picture shown while the page was interrupted as not answered; only CSV says which.
ParsedObservers parseObservers(std::span<const Source> sources,
                               const std::optional<std::string>& byColumn,
                               bool excludeInterrupted = false);

// The observer a file of plain lines stands for: its name without directory and extension.
std::string sourceName(std::string_view path);

} // namespace tintmeter::threshold
