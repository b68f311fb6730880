// tintmeter-threshold: the step after the experiment. It reads the answers the experimenter
// transcribed off the grid, one run per line, or many observers' answers, and fits the
// psychometric function to them: the threshold, its slope, their bootstrap intervals and the
// goodness of fit, for a group also its summary and a pooled fit, as a report or a table and, on
// request, a plot. The experiment window knows nothing of it.
#include "threshold/options.h"
#include "threshold/plot.h"
#include "threshold/plot_png.h"
#include "threshold/run.h"

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace threshold = tintmeter::threshold;

constexpr std::string_view kUsage =
    "usage: tintmeter-threshold [--curve logistic|normal] [--lapse] [--samples N] [--seed N]\n"
    "                           [--plot FILE.png|FILE.svg] [--table csv|json] [--by COLUMN]\n"
    "                           [--exclude-interrupted] [--model mixed|summary] [--plan]\n"
    "                           [--threads N] [FILE...]\n"
    "Reads one run per line, the thirteen answers for levels 00 to 60 in the grid's order,\n"
    "each Y, N or - (passed over), from the FILEs or standard input, and fits the psychometric\n"
    "function: threshold, slope, their 95 % intervals by parametric bootstrap, deviance.\n"
    "Many observers: one FILE each, lines labelled NAME: NNNNNNYNYYYYY, or jsPsych's CSV, a row\n"
    "per run (column answers) or per picture (columns run, level, response); the observer from\n"
    "--by COLUMN, else the file. Then every observer's fit, the group's summary and a pooled\n"
    "beta-binomial fit, and from 6 observers (or with --model mixed) a mixed model: each\n"
    "observer's curve about the group's, fitted together. --exclude-interrupted: in the CSV, a\n"
    "picture shown while the page was hidden, out of focus or out of full screen (column\n"
    "interrupted) counts as passed over. --plan: the expected width of the threshold's 95 %\n"
    "interval for other numbers of runs and observers, simulated from the fit.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tintmeter-threshold: %s\n", message.c_str());
    return threshold::kInputError;
}

// A full disk or a closed standard output would otherwise pass for a report written.
bool writeAll(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

std::optional<std::string> readInput(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return std::nullopt;
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return "cannot read " + path + ": it is a directory";
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    // Straight into the string at its size, where a stream copied into one would hold the text
    // twice while it is read.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg(); // -1 where the file cannot seek: a pipe
    file.clear();
    file.seekg(0);
    file.clear();
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        file.read(text.data(), size);
        text.resize(static_cast<std::size_t>(file.gcount()));
        file.clear(file.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    }
    // A file that has no size (a pipe, a terminal) or grew while it was read: the rest as it
    // comes.
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> writePlot(const threshold::plot::Figure& figure, const std::string& path,
                                     int argc, char** argv) {
    if (threshold::endsWithLower(path, ".svg")) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return "cannot write " + path + ": " + std::strerror(errno);
        }
        const bool written = writeAll(file, threshold::plot::toSvg(figure));
        const int error = errno;
        if (std::fclose(file) != 0 || !written) {
            return "cannot write " + path + ": " + std::strerror(written ? errno : error);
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
        return threshold::kUsageError;
    }
    if (options.help) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (options.inputs.empty()) {
        options.inputs.emplace_back("-");
    }
    std::vector<std::string> texts(options.inputs.size());
    std::vector<threshold::Source> sources;
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        if (auto error = readInput(options.inputs[i], texts[i])) {
            return fail(*error);
        }
        sources.push_back(
            {options.inputs[i] == "-" ? "standard input" : options.inputs[i], texts[i]});
    }
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const threshold::Outcome outcome = threshold::run(sources, options, threads);
    if (outcome.status == threshold::kInputError) {
        return fail(outcome.message);
    }
    if (!writeAll(stdout, outcome.output)) {
        fail(std::string("cannot write standard output: ") + std::strerror(errno));
        return threshold::kOutputError;
    }
    if (options.plot) {
        if (auto error = writePlot(*outcome.figure, *options.plot, argc, argv)) {
            fail(*error);
            return threshold::kOutputError;
        }
    }
    if (outcome.status != 0) {
        std::fprintf(stderr, "tintmeter-threshold: %s\n", outcome.message.c_str());
    }
    return outcome.status;
}
