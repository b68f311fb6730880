// The tool's options, read from its arguments. Apart from main so that the browser page, whose
// fields stand for the same options, checks them with the same code and says the same words.
// No Qt in here.
#pragma once

#include "threshold/bootstrap.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tintmeter::threshold {

// Below a hundred, each end of a 95 % interval would rest on two or three samples.
inline constexpr int kMinSamples = 100;
inline constexpr int kMaxSamples = 1000000;

struct Options {
    FitOptions fit;
    BootstrapOptions bootstrap;
    std::optional<std::string> plot;
    std::optional<std::string> input;
    bool help = false;
};

// Options may come as "--name value" or "--name=value", anywhere before or after FILE. Returns
// what is wrong, in words, or nothing.
std::optional<std::string> parseOptions(std::span<const std::string> arguments, Options& options);

// Whether text ends with suffix, ignoring the case of text; suffix is given in lower case.
bool endsWithLower(std::string_view text, std::string_view suffix);

} // namespace tintmeter::threshold
