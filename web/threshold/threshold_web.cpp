// The threshold tool for the browser page: the same reading, fit, bootstrap, report and plot as
// tintmeter-threshold, behind plain C functions the page's script calls. The page's fields stand
// for the tool's options and are read by the tool's own option parser, so a wrong value is
// refused in the same words.
#include "threshold/analysis.h"
#include "threshold/options.h"
#include "threshold/plot.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace threshold = tintmeter::threshold;

// The tool's exit statuses, which the page tells apart as the tool's caller would.
constexpr int kInputError = 1;
constexpr int kUsageError = 2;
constexpr int kNoThreshold = 3;

// What the tool would have printed: standard output, standard error without the tool's name,
// and the file --plot FILE.svg would have written. Kept until the next analysis, so the page can
// copy them out after the call.
struct Outcome {
    std::string report;
    std::string message;
    std::string svg;
    int errorLine = 0; // the line a reading error is on, so the page can point to it
};

Outcome outcome;

// An option the page leaves empty is one not given on the command line: its default holds.
void addOption(std::vector<std::string>& arguments, const char* name, const char* value) {
    if (value != nullptr && *value != '\0') {
        arguments.emplace_back(name);
        arguments.emplace_back(value);
    }
}

} // namespace

extern "C" {

// Analyses the runs in text[0, size), bytes as read from a file or pasted, with the options
// given as the tool's: curve, samples and seed as their values would be typed after --curve,
// --samples and --seed, lapse nonzero for --lapse. source names the input in a message about a
// line, as the tool names its FILE. Returns the tool's exit status.
int tintmeter_threshold_analyse(const char* text, std::size_t size, const char* source,
                                const char* curve, int lapse, const char* samples,
                                const char* seed) {
    outcome = {};
    std::vector<std::string> arguments;
    addOption(arguments, "--curve", curve);
    addOption(arguments, "--samples", samples);
    addOption(arguments, "--seed", seed);
    if (lapse != 0) {
        arguments.emplace_back("--lapse");
    }
    threshold::Options options;
    if (auto error = threshold::parseOptions(arguments, options)) {
        outcome.message = *error;
        return kUsageError;
    }
    const threshold::ParsedRuns parsed =
        threshold::parseRuns(std::string_view(text, text == nullptr ? 0 : size));
    if (parsed.error) {
        outcome.message = std::string(source) + ": " + parsed.error->message() + "; nothing fitted";
        outcome.errorLine = parsed.error->line;
        return kInputError;
    }
    const threshold::Analysis analysis =
        threshold::analyse(parsed.runs, options.fit, options.bootstrap);
    outcome.report = threshold::report(analysis);
    outcome.svg = threshold::plot::toSvg(threshold::plot::layOut(analysis));
    if (analysis.verdict != threshold::Verdict::Placed) {
        outcome.message = "no threshold: " + threshold::verdictText(analysis);
        return kNoThreshold;
    }
    return 0;
}

const char* tintmeter_threshold_report() {
    return outcome.report.c_str();
}

const char* tintmeter_threshold_message() {
    return outcome.message.c_str();
}

const char* tintmeter_threshold_svg() {
    return outcome.svg.c_str();
}

// 1-based; 0 when the last analysis read its input whole.
int tintmeter_threshold_error_line() {
    return outcome.errorLine;
}

} // extern "C"
