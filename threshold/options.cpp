/*
 * Reads the tool's arguments from left to right into Options and returns the first fault in words.
 * For each option parseOptions cuts off a value written after "=", refuses a repeated name,
 * fetches the next argument where a value is still needed, and only then checks and stores it.
 * Fields set before a fault keep their new values, so the options are complete only when nothing
 * is returned.
 */
#include "threshold/options.h"

#include "threshold/group.h"

#include <cctype>
#include <charconv>
#include <set>

namespace tintmeter::threshold {

namespace {

// The whole text must be the number: "12x" stops early and fails, as do an empty text, a leading
// space or plus sign, and a value too large for Number. In the case of "12x" number has already
// been set to 12, so a caller may not rely on its old value after false.
template <typename Number> bool parseNumber(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

} // namespace

bool endsWithLower(std::string_view text, std::string_view suffix) {
    // Without this the subtraction below would wrap round for a text shorter than the suffix.
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[text.size() - suffix.size() + i];
        // std::tolower is undefined for negative values, which bytes beyond ASCII have where char
        // is signed.
        if (std::tolower(static_cast<unsigned char>(c)) != suffix[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> parseOptions(std::span<const std::string> arguments, Options& options) {
    // Taking the last of two would quietly drop the other, which was meant as much.
    std::set<std::string> seen;
    bool optionsEnd = false; // after "--", a file named like an option is a file
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" and an empty argument count as inputs. Because optionsEnd is tested first, a
        // second "--" is an input too.
        if (optionsEnd || argument == "-" || !argument.starts_with("-")) {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        std::optional<std::string> value;
        // Cut at the first "=", so a value may contain more: "--plot=a=b.png" gives "a=b.png".
        // "--by=" gives an empty value, which still counts as given.
        if (argument.starts_with("--") && argument.find('=') != std::string::npos) {
            value = argument.substr(argument.find('=') + 1);
            argument.resize(argument.find('='));
        }
        // Moves i past the argument it takes, so the loop doesn't read it again as an option or a
        // file. It takes that argument whatever it looks like: after "--by", "--plan" is a column
        // name.
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) {
                return value;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            return std::nullopt;
        };
        // Every option whose branch below reads *given must be listed here, or it would read an
        // empty optional.
        const bool takesValue = argument == "--curve" || argument == "--samples" ||
                                argument == "--seed" || argument == "--plot" ||
                                argument == "--by" || argument == "--table" ||
                                argument == "--threads" || argument == "--model";
        if (value && !takesValue) {
            return argument + " takes no value";
        }
        // Done after the "=" is cut off, so "--seed=1 --seed 2" is caught, and -h and --help count
        // as one option.
        if (!seen.insert(argument == "-h" ? "--help" : argument).second) {
            return argument + " given twice: give each option once";
        }
        std::optional<std::string> given;
        // takeValue runs only for options that take a value; for others it would swallow the file
        // that follows.
        if (takesValue && !(given = takeValue())) {
            return argument + " needs a value";
        }
        if (argument == "--help" || argument == "-h") {
            // Reading goes on after this, so a fault in a later argument is still returned.
            options.help = true;
        } else if (argument == "--lapse") {
            options.fit.fitLapse = true;
        } else if (argument == "--plan") {
            options.plan = true;
        } else if (argument == "--exclude-interrupted") {
            options.excludeInterrupted = true;
        } else if (argument == "--curve") {
            if (*given == "logistic") {
                options.fit.curve = Curve::Logistic;
            } else if (*given == "normal") {
                options.fit.curve = Curve::Normal;
            } else {
                return "--curve: expected logistic or normal, found \"" + *given + "\"";
            }
        } else if (argument == "--samples") {
            // Read into a local first, so a refused number leaves the default in options.
            int samples = 0;
            if (!parseNumber(*given, samples) || samples < kMinSamples || samples > kMaxSamples) {
                return "--samples: expected a whole number from " + std::to_string(kMinSamples) +
                       " to " + std::to_string(kMaxSamples) + ", found \"" + *given + "\"";
            }
            options.bootstrap.samples = samples;
        } else if (argument == "--seed") {
            if (!parseNumber(*given, options.bootstrap.seed)) {
                return "--seed: expected a whole number from 0 to 18446744073709551615, found \"" +
                       *given + "\"";
            }
        } else if (argument == "--plot") {
            if (!endsWithLower(*given, ".png") && !endsWithLower(*given, ".svg")) {
                return "--plot: expected a file name ending in .png or .svg, found \"" + *given +
                       "\"";
            }
            options.plot = *given;
        } else if (argument == "--by") {
            // An empty name would still count as a column given, and parseObservers tests only
            // whether there is one.
            if (given->empty()) {
                return "--by: expected the name of a column of the CSV, found nothing";
            }
            options.by = *given;
        } else if (argument == "--table") {
            if (*given == "csv") {
                options.table = TableFormat::Csv;
            } else if (*given == "json") {
                options.table = TableFormat::Json;
            } else {
                return "--table: expected csv or json, found \"" + *given + "\"";
            }
        } else if (argument == "--model") {
            if (*given == "mixed") {
                options.model = GroupModel::Mixed;
            } else if (*given == "summary") {
                options.model = GroupModel::Summary;
            } else {
                return "--model: expected mixed or summary, found \"" + *given + "\"";
            }
        } else if (argument == "--threads") {
            // 0 is refused although it is the field's default for as many as the machine has;
            // leaving the option out is how to ask for that.
            if (!parseNumber(*given, options.threads) || options.threads < 1 ||
                options.threads > kMaxThreads) {
                return "--threads: expected a whole number from 1 to " +
                       std::to_string(kMaxThreads) + ", found \"" + *given + "\"";
            }
        } else {
            return "unknown option " + argument;
        }
    }
    // Checked after the loop because the two may come in either order.
    if (options.plan && options.table) {
        return "--plan goes with the report, --table replaces it: give one of them";
    }
    return std::nullopt;
}

} // namespace tintmeter::threshold
