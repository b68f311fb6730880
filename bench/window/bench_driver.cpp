// Runs the experiment window's benchmark program and the baseline side by side, interleaved
// (window, baseline, window, baseline ...), so that a change in the machine's load during the
// run falls on both alike, and prints each figure's medians, their ratio and the goal.
//
// Start-up and memory also run the baseline's two steps towards the window (its size, then its
// text: see baseline_window.cpp) in the same rotation, to show where the difference lies.
//
// Usage: bench_driver WINDOW_PROGRAM BASELINE_PROGRAM [ROUNDS]
// Both programs must be linked with the harness and have a display to open their window on.
#include "stimuli/embedded_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace stimuli = tintmeter::stimuli;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct Output {
    std::int64_t startedNs = 0;
    std::string text;
};

struct Program {
    std::string name;
    std::string path;
    std::string baselineSteps; // TINTMETER_BENCH_BASELINE
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Runs `program` with the harness asked for `measurement`, returns what it printed and when it
// was started; a program that fails ends the benchmark.
Output run(const Program& program, const std::string& measurement) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    std::vector<char*> argv{const_cast<char*>(program.path.c_str()), nullptr};
    std::string request = "TINTMETER_BENCH=" + measurement;
    std::string steps = "TINTMETER_BENCH_BASELINE=" + program.baselineSteps;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!startsWith(*variable, "TINTMETER_BENCH=") &&
            !startsWith(*variable, "TINTMETER_BENCH_BASELINE=")) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(request.data());
    environment.push_back(steps.data());
    environment.push_back(nullptr);

    Output output;
    pid_t child = 0;
    output.startedNs = monotonicNs();
    if (posix_spawn(&child, program.path.c_str(), &actions, nullptr, argv.data(),
                    environment.data()) != 0) {
        std::perror(program.path.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[65536];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_driver: %s (%s) failed\n", program.path.c_str(),
                     program.name.c_str());
        std::exit(1);
    }
    return output;
}

// The numbers after each line that starts with `key`, in order.
std::vector<std::vector<double>> values(const std::string& text, const std::string& key) {
    std::vector<std::vector<double>> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string first;
        if (fields >> first && first == key) {
            std::vector<double> numbers;
            for (double number; fields >> number;) {
                numbers.push_back(number);
            }
            found.push_back(numbers);
        }
    }
    if (found.empty()) {
        std::fprintf(stderr, "bench_driver: no \"%s\" in the output\n", key.c_str());
        std::exit(1);
    }
    return found;
}

double quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    const double position = q * static_cast<double>(samples.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (position - double(below));
}
double median(std::vector<double> samples) {
    return quantile(std::move(samples), 0.5);
}

// Samples of the window's program [0] and of the baseline [1].
using Pair = std::array<std::vector<double>, 2>;

// The window [0], the baseline [1] and the baseline's steps towards the window.
constexpr std::size_t kPrograms = 4;
using Samples = std::array<std::vector<double>, kPrograms>;

// One row: the figure for each program, their ratio, and the goal with its verdict if any.
bool report(const std::string& what, double window, double baseline, const char* goal = "",
            bool met = true) {
    std::printf("%-46s %10.3f %10.3f %7.2f   %s%s\n", what.c_str(), window, baseline,
                window / baseline, goal,
                *goal == '\0' ? ""
                : met         ? ": met"
                              : ": MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s WINDOW_PROGRAM BASELINE_PROGRAM [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string window = argv[1];
    const std::string baseline = argv[2];
    const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 20;
    const int presentRounds = std::max(2, rounds / 5);
    const int presentations = 1300; // per process: a hundred whole runs
    constexpr double kImageBytes = double(stimuli::kRowBytes) * stimuli::kSide;
    constexpr double kSetBytes = stimuli::kImageCount * kImageBytes;

    const std::array<Program, kPrograms> programs{{
        {"window", window, ""},
        {"baseline", baseline, ""},
        {"baseline at the window's size", baseline, "sized"},
        {"  and with a line of its text", baseline, "sized text"},
    }};

    // Once each unmeasured, so all start from a warm page cache.
    for (const Program& program : programs) {
        run(program, "start-up");
    }

    Samples startUp;
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t p = 0; p < kPrograms; ++p) {
            const Output output = run(programs[p], "start-up");
            startUp[p].push_back((values(output.text, "painted-at-ns")[0][0] - output.startedNs) /
                                 1e6);
        }
    }

    // The baseline's steps change nothing a key does; only the window and the baseline itself.
    Pair painted;
    Pair acknowledged;
    // The window's first run in each process on its own: its first key opens the run, the next
    // twelve show test images for the first time since start-up.
    std::vector<double> firstShown;
    constexpr std::size_t kFirstShown = 12;
    for (int i = 0; i < presentRounds; ++i) {
        for (std::size_t p = 0; p < painted.size(); ++p) {
            const Output output = run(programs[p], "present " + std::to_string(presentations));
            const std::vector<std::vector<double>> samples = values(output.text, "present-ns");
            for (std::size_t k = 0; k < samples.size(); ++k) {
                painted[p].push_back(samples[k].at(0) / 1e6);
                acknowledged[p].push_back(samples[k].at(1) / 1e6);
                if (p == 0 && k >= 1 && k <= kFirstShown) {
                    firstShown.push_back(samples[k].at(0) / 1e6);
                }
            }
        }
    }

    Samples peak;
    std::array<std::array<std::vector<double>, 3>, 2> composition; // [program][kind]
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t p = 0; p < kPrograms; ++p) {
            const Output output = run(programs[p], "memory");
            const std::vector<double> figures = values(output.text, "peak-resident-bytes")[0];
            peak[p].push_back(figures.at(0) / 1e6);
            for (std::size_t kind = 0; p < composition.size() && kind < 3; ++kind) {
                composition[p][kind].push_back(figures.at(kind + 1) / 1e6);
            }
        }
    }

    std::printf("%-46s %10s %10s %7s   %s\n", "", "window", "baseline", "ratio", "goal");
    bool met = true;
    const double startWindow = median(startUp[0]);
    const double startBaseline = median(startUp[1]);
    met &= report("start-up to first paint, median (ms)", startWindow, startBaseline,
                  "<= 1.15 x the baseline", startWindow <= 1.15 * startBaseline);
    const double paintWindow = median(painted[0]);
    met &= report("answer key to image painted, median (ms)", paintWindow, median(painted[1]),
                  "< 1 ms", paintWindow < 1.0);
    report("answer key to image painted, 99th pct (ms)", quantile(painted[0], 0.99),
           quantile(painted[1], 0.99));
    report("  and taken by the X server, median (ms)", median(acknowledged[0]),
           median(acknowledged[1]));
    report("  and taken by the X server, 99th pct (ms)", quantile(acknowledged[0], 0.99),
           quantile(acknowledged[1], 0.99));
    std::printf("%-46s %10.3f\n", "images shown the first time, median (ms)", median(firstShown));
    const double peakWindow = median(peak[0]);
    const double peakBaseline = median(peak[1]);
    report("peak resident after a whole run, median (MB)", peakWindow, peakBaseline);
    const double extra = (peakWindow - peakBaseline) * 1e6;
    const bool memoryMet = extra <= 1.1 * kSetBytes;
    std::printf("%-46s %10.3f MB = %.3f x the set's %.1f MB   <= 1.1 x the set: %s\n",
                "window minus baseline", extra / 1e6, extra / kSetBytes, kSetBytes / 1e6,
                memoryMet ? "met" : "MISSED");
    met &= memoryMet;
    // Where the difference lies: the program's own pages, libraries and fonts (file), private
    // memory (anonymous) and the window's pixels shared with the X server (shared).
    const char* kinds[] = {"anonymous", "file-backed", "shared"};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        report(std::string("  resident ") + kinds[kind] + " at the end, median (MB)",
               median(composition[0][kind]), median(composition[1][kind]));
    }

    // The steps from the baseline to the window, each against the one before: what the window's
    // size costs, what starting the font system for its text costs, and the rest (the controls,
    // the grid, the icon, and for memory the thirteen images the baseline does not carry).
    std::printf("\n%-46s %10s %10s\n", "where the difference lies (medians)", "start-up", "peak");
    const auto row = [&](const char* what, std::size_t to, std::size_t from) {
        std::printf("%-46s %+7.1f ms %+7.2f MB\n", what,
                    median(startUp[to]) - median(startUp[from]),
                    median(peak[to]) - median(peak[from]));
    };
    std::printf("%-46s %7.1f ms %7.2f MB\n", "the baseline", median(startUp[1]), median(peak[1]));
    row("  its window made the window's size", 2, 1);
    row("  and a line of the window's text drawn", 3, 2);
    row("  the rest of the window", 0, 3);
    std::printf("%-46s %7s    %7.2f MB\n", "    of which the 13 images it adds", "",
                13 * kImageBytes / 1e6);
    std::printf("%-46s %7.1f ms %7.2f MB\n", "the window", median(startUp[0]), median(peak[0]));
    // What the goals leave over the baseline, against what a window of this size drawing this
    // text needs before any control of its own: if the second is larger, no window built to
    // this description can meet the goal.
    std::printf("%-46s %+7.1f ms %+7.2f MB\n", "the goals allow over the baseline",
                0.15 * median(startUp[1]), 1.1 * kSetBytes / 1e6);
    std::printf("%-46s %+7.1f ms %+7.2f MB\n", "  size and text (and for memory 13 images)",
                median(startUp[3]) - median(startUp[1]),
                median(peak[3]) - median(peak[1]) + 13 * kImageBytes / 1e6);

    std::printf("\n%d start-up and memory rounds; %zu presentations each (%d processes of %d)\n",
                rounds, painted[0].size(), presentRounds, presentations);
    return met ? 0 : 1;
}
