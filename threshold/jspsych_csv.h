// The CSV jsPsych writes from the plugin's data, in either of the plugin's forms: one row per run
// (its column "answers", the grid's line) or one row per picture shown (the columns "run",
// "level" and "response"). Both give the same runs, so the report cannot tell them apart. No Qt
// in here; the tool and the page share it.
#pragma once

#include "threshold/answers.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tintmeter::threshold {

enum class CsvForm {
    Runs,     // a header with a column "answers"
    Pictures, // a header with "run", "level" and "response", and no "answers"
};

// The form of the CSV whose header is line; none when line is no such header.
std::optional<CsvForm> csvFormOf(std::string_view line);

struct CsvOptions {
    std::optional<std::string> by; // the column naming each row's observer; none: the source
    // A picture shown while the page was hidden, out of focus or out of full screen counts as not
    // answered. Needs the column "interrupted" (and, one row per run, "order", which it follows).
    bool excludeInterrupted = false;
};

// One run as read, for the observer named; excluded: its pictures made passed over by
// CsvOptions::excludeInterrupted.
using RunSink = std::function<void(const std::string& observer, const Run& run, int excluded)>;

// Reads text, whose first line that is not blank or a comment is a header of the given form.
// source names the observer where options.by does not. Runs go to sink in the order they end in
// the text. The header repeated later (files joined, each with its header) is skipped and counted
// in repeatedHeaders.
std::optional<ParseError> readJsPsychCsv(std::string_view text, CsvForm form,
                                         const std::string& source, const CsvOptions& options,
                                         const RunSink& sink, int& repeatedHeaders);

} // namespace tintmeter::threshold
