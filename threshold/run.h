// One call of the tool, from its inputs' bytes and its options to what it prints, the figure it
// draws and its exit status: the command and the page make the same call, so the page shows the
// command's report to the byte. No Qt in here; painting a PNG is the command's.
#pragma once

#include "threshold/observers.h"
#include "threshold/options.h"
#include "threshold/plot.h"

#include <optional>
#include <span>
#include <string>

namespace tintmeter::threshold {

// The tool's exit statuses, as the manual page gives them.
inline constexpr int kInputError = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kNoThreshold = 3;
inline constexpr int kOutputError = 4; // the report, the table or the plot could not be written

struct Outcome {
    int status = 0;
    std::string output;                 // standard output: the report, or the table
    std::string message;                // standard error's line, without the tool's name
    std::optional<plot::Figure> figure; // what --plot draws, whenever there is output
    int errorLine = 0;                  // the line a reading error is on; 0 for none
    std::string subject;                // what the output is of, to name a saved file by
};

// threads: observers fitted at once, 1 where there are no threads.
Outcome run(std::span<const Source> sources, const Options& options, int threads);

} // namespace tintmeter::threshold
