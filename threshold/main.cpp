// tintmeter-threshold: the step after the experiment. It reads the answers the experimenter
// transcribed off the grid, one run per line, and fits the psychometric function to them: the
// threshold, its slope, their bootstrap intervals and the goodness of fit, as a table and, on
// request, a plot. The experiment window knows nothing of it.
#include "threshold/analysis.h"
#include "threshold/options.h"
#include "threshold/plot.h"
#include "threshold/plot_png.h"

#include <QGuiApplication>
#include <cerrno>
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
#include <vector>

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

int fail(const std::string& message) {
    std::fprintf(stderr, "tintmeter-threshold: %s\n", message.c_str());
    return kInputError;
}

std::optional<std::string> readInput(const threshold::Options& options, std::string& text) {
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
    if (threshold::endsWithLower(path, ".svg")) {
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
    threshold::Options options;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto error = threshold::parseOptions(arguments, options)) {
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
