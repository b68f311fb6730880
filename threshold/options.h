// The tool's options, read from its arguments. Apart from main so that the browser page, whose
// fields stand for the same options, checks them with the same code and says the same words.
// No Qt in here.
#pragma once

#include "threshold/bootstrap.h"
#include "threshold/mixed.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tintmeter::threshold {

// Below a hundred, each end of a 95 % interval would rest on two or three samples.
inline constexpr int kMinSamples = 100;
inline constexpr int kMaxSamples = 1000000;
inline constexpr int kMaxThreads = 256;

enum class TableFormat;

struct Options {
    FitOptions fit;
    BootstrapOptions bootstrap;
    std::optional<std::string> plot;
    std::vector<std::string> inputs; // none: standard input
    std::optional<std::string> by;   // the CSV column that names each row's observer
    bool excludeInterrupted = false; // pictures shown while the page was interrupted: passed over
    std::optional<TableFormat> table;
    GroupModel model = GroupModel::Auto;
    bool plan = false; // after the report, widths of the threshold's interval for other designs
    int threads = 0; // 0: as many as the machine has
    bool help = false;
};

// Options may come as "--name value" or "--name=value", anywhere before or after the files, each
// once; after "--" every argument is a file.
// Returns what is wrong, in words, or nothing.
std::optional<std::string> parseOptions(std::span<const std::string> arguments, Options& options);

// Whether text ends with suffix, ignoring the case of text; suffix is given in lower case.
bool endsWithLower(std::string_view text, std::string_view suffix);

} // namespace tintmeter::threshold
