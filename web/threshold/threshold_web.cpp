// The threshold tool for the browser page: the same reading, fit, bootstrap, report and plot as
// tintmeter-threshold (the same call, threshold/run.h), behind plain C functions the page's
// script calls. The page's fields stand for the tool's options and are read by the tool's own
// option parser, so a wrong value is refused in the same words.
#include "threshold/options.h"
#include "threshold/run.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace threshold = tintmeter::threshold;

// What the tool would have printed: standard output, standard error without the tool's name,
// and the file --plot FILE.svg would have written. Kept until the next analysis, so the page can
// copy them out after the call.
struct Outcome {
    std::string report;
    std::string message;
    std::string svg;
    std::string subject;
    int errorLine = 0; // the line a reading error is on, so the page can point to it
};

Outcome outcome;

// The inputs of the next analysis, as the tool's FILEs: name and bytes.
std::vector<std::pair<std::string, std::string>> inputs;

// An option the page leaves empty is one not given on the command line: its default holds.
void addOption(std::vector<std::string>& arguments, const char* name, const char* value) {
    if (value != nullptr && *value != '\0') {
        arguments.emplace_back(name);
        arguments.emplace_back(value);
    }
}

} // namespace

extern "C" {

// One input for the next analysis: text[0, size), bytes as read from a file or pasted, and the
// name a message about one of its lines gives it, as the tool names its FILE. A file of plain
// runs among several is the observer of that name.
void tintmeter_threshold_add_input(const char* text, std::size_t size, const char* name) {
    inputs.emplace_back(name, std::string(text == nullptr ? "" : text, text == nullptr ? 0 : size));
}

// Analyses the inputs added since the last analysis, with the options given as the tool's:
// curve, samples, seed, by and model as their values would be typed after --curve, --samples,
// --seed, --by and --model, lapse nonzero for --lapse, excludeInterrupted nonzero for
// --exclude-interrupted, plan nonzero for --plan. Returns the tool's exit status.
int tintmeter_threshold_analyse(const char* curve, int lapse, const char* samples,
                                const char* seed, const char* by, int excludeInterrupted,
                                const char* model, int plan) {
    outcome = {};
    std::vector<std::pair<std::string, std::string>> taken;
    taken.swap(inputs);
    std::vector<std::string> arguments;
    addOption(arguments, "--curve", curve);
    addOption(arguments, "--samples", samples);
    addOption(arguments, "--seed", seed);
    addOption(arguments, "--by", by);
    addOption(arguments, "--model", model);
    if (lapse != 0) {
        arguments.emplace_back("--lapse");
    }
    if (excludeInterrupted != 0) {
        arguments.emplace_back("--exclude-interrupted");
    }
    if (plan != 0) {
        arguments.emplace_back("--plan");
    }
    threshold::Options options;
    if (auto error = threshold::parseOptions(arguments, options)) {
        outcome.message = *error;
        return threshold::kUsageError;
    }
    std::vector<threshold::Source> sources;
    for (const auto& [name, text] : taken) {
        sources.push_back({name, text});
    }
    // The page has no threads: one observer after another.
    const threshold::Outcome result = threshold::run(sources, options, 1);
    outcome.report = result.output;
    outcome.message = result.message;
    outcome.errorLine = result.errorLine;
    outcome.subject = result.subject;
    if (result.figure) {
        outcome.svg = threshold::plot::toSvg(*result.figure);
    }
    return result.status;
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

// What the report is of: the observer's name, or "N-observers", for the saved files' names.
const char* tintmeter_threshold_subject() {
    return outcome.subject.c_str();
}

// 1-based; 0 when the last analysis read its input whole.
int tintmeter_threshold_error_line() {
    return outcome.errorLine;
}

} // extern "C"
