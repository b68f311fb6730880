// tintmeter-threshold: the step after the experiment. It reads the answers the experimenter
// transcribed off the grid, one run per line, and fits the psychometric function to them: the
// threshold, its slope, their bootstrap intervals and the goodness of fit, as a table and, on
// request, a plot. The experiment window knows nothing of it.
#include "threshold/analysis.h"
#include "threshold/plot.h"
#include "threshold/plot_png.h"

#include <QGuiApplication>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace threshold = tintmeter::threshold;

constexpr std::string_view kUsage =
    "usage: tintmeter-threshold [--curve logistic|normal] [--lapse] [--samples N] [--seed N]\n"
    "                           [--plot FILE.png|FILE.svg] [FILE]\n"
    "Reads one run per line, the thirteen answers for levels 00 to 60 in the grid's order,\n"
    "each Y, N or - (passed over), from FILE or standard input, and fits the psychometric\n"
    "function: threshold, slope, their 95 % intervals by parametric bootstrap, deviance.\n";

// Exit statuses, as the manual page gives them.
constexpr int kInputError = 1;
constexpr int kUsageError = 2;
constexpr int kNoThreshold = 3;
// Below a hundred, each end of a 95 % interval would rest on two or three samples.
constexpr int kMinSamples = 100;
constexpr int kMaxSamples = 1000000;

int fail(const std::string& message) {
    std::fprintf(stderr, "tintmeter-threshold: %s\n", message.c_str());
    return kInputError;
}

struct Options {
    threshold::FitOptions fit;
    threshold::BootstrapOptions bootstrap;
    std::optional<std::string> plot;
    std::optional<std::string> input;
    bool help = false;
};

bool endsWith(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[text.size() - suffix.size() + i];
        if (std::tolower(static_cast<unsigned char>(c)) != suffix[i]) {
            return false;
        }
    }
    return true;
}

template <typename Number> bool parseNumber(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

// Options may come as "--name value" or "--name=value", anywhere before or after FILE.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::optional<std::string> value;
        if (argument.starts_with("--") && argument.find('=') != std::string::npos) {
            value = argument.substr(argument.find('=') + 1);
            argument.resize(argument.find('='));
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) {
                return value;
            }
            if (i + 1 < argc) {
                return std::string(argv[++i]);
            }
            return std::nullopt;
        };
        const bool takesValue = argument == "--curve" || argument == "--samples" ||
                                argument == "--seed" || argument == "--plot";
        if (value && !takesValue) {
            return argument + " takes no value";
        }
        std::optional<std::string> given;
        if (takesValue && !(given = takeValue())) {
            return argument + " needs a value";
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--lapse") {
            options.fit.fitLapse = true;
        } else if (argument == "--curve") {
            if (*given == "logistic") {
                options.fit.curve = threshold::Curve::Logistic;
            } else if (*given == "normal") {
                options.fit.curve = threshold::Curve::Normal;
            } else {
                return "--curve: expected logistic or normal, found \"" + *given + "\"";
            }
        } else if (argument == "--samples") {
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
            if (!endsWith(*given, ".png") && !endsWith(*given, ".svg")) {
                return "--plot: expected a file name ending in .png or .svg, found \"" + *given +
                       "\"";
            }
            options.plot = *given;
        } else if (argument.starts_with("-") && argument != "-") {
            return "unknown option " + argument;
        } else if (options.input) {
            return "one input file at most; found \"" + *options.input + "\" and \"" + argument +
                   "\"";
        } else {
            options.input = argument;
        }
    }
    return std::nullopt;
}

std::optional<std::string> readInput(const Options& options, std::string& text) {
    if (!options.input || *options.input == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return std::nullopt;
    }
    std::error_code error;
    if (std::filesystem::is_directory(*options.input, error)) {
        return "cannot read " + *options.input + ": it is a directory";
    }
    std::ifstream file(*options.input, std::ios::binary);
    if (!file) {
        return "cannot read " + *options.input + ": " + std::strerror(errno);
    }
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return std::nullopt;
}

std::optional<std::string> writePlot(const threshold::Analysis& analysis, const std::string& path,
                                     int argc, char** argv) {
    const threshold::plot::Figure figure = threshold::plot::layOut(analysis);
    if (endsWith(path, ".svg")) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << threshold::plot::toSvg(figure);
        file.close();
        if (!file) {
            return "cannot write " + path + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    // The tool opens no window; the offscreen platform gives the painter its fonts wherever it
    // runs, a desktop or none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the desktop it did not find (no XDG_RUNTIME_DIR and the like) are no
    // concern of a tool that writes one file; its own failure comes back as a value.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication application(argc, argv);
    return threshold::plot::writePng(figure, path);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto error = parseOptions(argc, argv, options)) {
        fail(*error + " (tintmeter-threshold --help shows the usage)");
        return kUsageError;
    }
    if (options.help) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    std::string text;
    if (auto error = readInput(options, text)) {
        return fail(*error);
    }
    const threshold::ParsedRuns parsed = threshold::parseRuns(text);
    if (parsed.error) {
        const std::string source = options.input ? *options.input : "standard input";
        return fail(source + ": " + parsed.error->message() + "; nothing fitted");
    }
    const threshold::Analysis analysis =
        threshold::analyse(parsed.runs, options.fit, options.bootstrap);
    std::fputs(threshold::report(analysis).c_str(), stdout);
    std::fflush(stdout);
    if (options.plot) {
        if (auto error = writePlot(analysis, *options.plot, argc, argv)) {
            return fail(*error);
        }
    }
    if (analysis.verdict != threshold::Verdict::Placed) {
        std::fprintf(stderr, "tintmeter-threshold: no threshold: %s\n",
                     threshold::verdictText(analysis).c_str());
        return kNoThreshold;
    }
    return 0;
}
