// Runs the experiment window's benchmark program and the baseline side by side, interleaved
// (window, baseline, window, baseline ...), so that a change in the machine's load during the
// run falls on both alike, and prints each figure's medians, their ratio and the goal.
//
// Presentations are held against the baseline swapping images, as the window does; start-up and
// memory against the baseline's two steps towards the window (its size, then its text: see
// baseline_window.cpp), run in the same rotation to show where the difference lies.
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

// The programs run, in the order of each round's rotation: the window, the baseline, the baseline
// swapping images, the baseline's two steps towards the window, and the first step swapping
// images.
enum ProgramIndex : std::size_t {
    kWindow,
    kBaseline,
    kSwapping,
    kSized,
    kSizedText,
    kSizedSwapping,
    kPrograms
};
using Samples = std::array<std::vector<double>, kPrograms>;

// The goals, each a ratio of the window's figure to one of the baseline's in the same run.
constexpr double kPresentMedianGoal = 1.25;
constexpr double kPresentTailGoal = 1.5; // 99th percentile
constexpr double kStartUpGoal = 1.15;    // against the baseline at the window's size with text
constexpr double kMemoryGoal = 1.05;     // the window's extra peak over the 13 images it adds
// The exit status of a run that measured everything but missed a goal, told apart from 1, a
// benchmark that could not run: the figures are noisy on a shared machine, their measuring is not.
constexpr int kGoalMissed = 3;

constexpr double kImageBytes = double(stimuli::kRowBytes) * stimuli::kSide;
// The test images: the set less the reference image, which the baseline shows too.
constexpr int kLevels = stimuli::kImageCount - 1;
// A participant's first answer comes after the first frame is on screen; the harness presses
// the first key this long after the X server has taken that frame, the event loop running.
constexpr int kFirstKeyAfterMs = 50;

// One row: the window's figure, the figure it is held against, their ratio and, where the row
// has one, the goal with its verdict. Returns whether the goal is met.
bool report(const std::string& what, double window, double against, double goal = 0) {
    const double ratio = window / against;
    std::printf("%-50s %9.3f %9.3f %6.2f", what.c_str(), window, against, ratio);
    if (goal > 0) {
        std::printf("   <= %.2f x: %s", goal, ratio <= goal ? "met" : "MISSED");
    }
    std::printf("\n");
    return goal <= 0 || ratio <= goal;
}

// Key to image painted, and on to the X server's acknowledgement, in each program measured.
struct Presentations {
    std::array<std::vector<double>, kPrograms> painted;
    std::array<std::vector<double>, kPrograms> acknowledged;

    void add(std::size_t program, const Output& output) {
        for (const std::vector<double>& sample : values(output.text, "present-ns")) {
            painted[program].push_back(sample.at(0) / 1e6);
            acknowledged[program].push_back(sample.at(1) / 1e6);
        }
    }

    // The goal rows (taken by the X server) against the baseline swapping images; for where the
    // time goes, the paint alone; against the baseline drawing one image again, which its caches
    // already hold; and against the baseline swapping images at the window's size, where the
    // picture no longer spans the window's width, which the X server copies more slowly.
    bool report() const {
        bool met = ::report("  median (ms)", median(acknowledged[kWindow]),
                            median(acknowledged[kSwapping]), kPresentMedianGoal);
        met &= ::report("  99th percentile (ms)", quantile(acknowledged[kWindow], 0.99),
                        quantile(acknowledged[kSwapping], 0.99), kPresentTailGoal);
        ::report("  painted, before the X server has it, median", median(painted[kWindow]),
                 median(painted[kSwapping]));
        ::report("  painted, before the X server has it, 99th pct",
                 quantile(painted[kWindow], 0.99), quantile(painted[kSwapping], 0.99));
        ::report("  against the same image drawn again, median", median(acknowledged[kWindow]),
                 median(acknowledged[kBaseline]));
        ::report("  against the same image drawn again, 99th pct",
                 quantile(acknowledged[kWindow], 0.99), quantile(acknowledged[kBaseline], 0.99));
        ::report("  against the baseline at the window's size, median",
                 median(acknowledged[kWindow]), median(acknowledged[kSizedSwapping]));
        ::report("  against the baseline at the window's size, 99th pct",
                 quantile(acknowledged[kWindow], 0.99),
                 quantile(acknowledged[kSizedSwapping], 0.99));
        return met;
    }
};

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
    const int presentations = 100 * kLevels; // per process: a hundred whole runs
    const int firstRunRounds = 2 * rounds;
    const int firstRunKeys = kLevels + 1; // the key that opens the run, then its answers

    const std::array<Program, kPrograms> programs{{
        {"window", window, ""},
        {"baseline", baseline, ""},
        {"baseline swapping images", baseline, "swap"},
        {"baseline at the window's size", baseline, "sized"},
        {"  and with a line of its text", baseline, "sized text"},
        {"baseline at the window's size, swapping images", baseline, "sized swap"},
    }};

    // Start-up and memory: the baseline does not swap images before a key, so only the window,
    // the baseline and its steps.
    constexpr std::array<std::size_t, 4> kStartUpAndMemory{kWindow, kBaseline, kSized, kSizedText};

    // Once each unmeasured, so all start from a warm page cache.
    for (const Program& program : programs) {
        run(program, "start-up");
    }

    Samples startUp;
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t p : kStartUpAndMemory) {
            const Output output = run(programs[p], "start-up");
            startUp[p].push_back((values(output.text, "painted-at-ns")[0][0] - output.startedNs) /
                                 1e6);
        }
    }

    // The window and the baselines a key acts on: many runs in each process; then the first run
    // alone, in a process of its own each time.
    const auto presentRequest = [](int keys) {
        return "present " + std::to_string(keys) + " " + std::to_string(kFirstKeyAfterMs);
    };
    Presentations steady;
    for (int i = 0; i < presentRounds; ++i) {
        for (std::size_t p : {kWindow, kBaseline, kSwapping, kSizedSwapping}) {
            steady.add(p, run(programs[p], presentRequest(presentations)));
        }
    }
    Presentations firstRun;
    for (int i = 0; i < firstRunRounds; ++i) {
        for (std::size_t p : {kWindow, kBaseline, kSwapping, kSizedSwapping}) {
            firstRun.add(p, run(programs[p], presentRequest(firstRunKeys)));
        }
    }

    Samples peak;
    // Resident at the end by kind: private memory, mapped files (the program and its images,
    // libraries, fonts) and shared memory (the window's pixels, shared with the X server).
    constexpr std::size_t kKinds = 3;
    std::array<std::array<std::vector<double>, kKinds>, kPrograms> composition;
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t p : kStartUpAndMemory) {
            const Output output = run(programs[p], "memory");
            const std::vector<double> figures = values(output.text, "peak-resident-bytes")[0];
            peak[p].push_back(figures.at(0) / 1e6);
            for (std::size_t kind = 0; kind < kKinds; ++kind) {
                composition[p][kind].push_back(figures.at(kind + 1) / 1e6);
            }
        }
    }

    bool met = true;
    std::printf("%-50s %9s %9s %6s   %s\n", "", "window", "baseline", "ratio", "goal");
    std::printf("Presentation: answer key to the new image painted and taken by the X server,\n"
                "against the baseline swapping images\n");
    met &= steady.report();
    std::printf("The first run alone, its first key %d ms after the first frame\n",
                kFirstKeyAfterMs);
    met &= firstRun.report();

    std::printf("\n%-50s %9s %9s %6s   %s\n", "", "window", "size+text", "ratio", "goal");
    std::printf("Against the baseline at the window's size with a line of its text\n");
    const auto step = [&](const Samples& samples) { return median(samples[kSizedText]); };
    met &= report("  start-up to first complete paint, median (ms)", median(startUp[kWindow]),
                  step(startUp), kStartUpGoal);
    const double extra = median(peak[kWindow]) - step(peak);
    const double images = kLevels * kImageBytes / 1e6;
    report("  peak resident after a whole run, median (MB)", median(peak[kWindow]), step(peak));
    met &= report("  window minus it, against the 13 images (MB)", extra, images, kMemoryGoal);
    const char* kinds[kKinds] = {"anonymous", "file-backed", "shared"};
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        report(std::string("    resident ") + kinds[kind] + " at the end (MB)",
               median(composition[kWindow][kind]), median(composition[kSizedText][kind]));
    }

    // The steps from the baseline to the window, each against the one before: what the window's
    // size costs, what starting the font system for its text costs, and the rest (the controls,
    // the grid, the icon, and for memory the thirteen images the baseline does not carry).
    std::printf("\n%-50s %9s %9s\n", "where the difference lies (medians)", "start-up", "peak");
    const auto row = [&](const char* what, std::size_t to, std::size_t from) {
        std::printf("%-50s %+6.1f ms %+6.2f MB\n", what,
                    median(startUp[to]) - median(startUp[from]),
                    median(peak[to]) - median(peak[from]));
    };
    std::printf("%-50s %6.1f ms %6.2f MB\n", "the baseline", median(startUp[kBaseline]),
                median(peak[kBaseline]));
    row("  its window made the window's size", kSized, kBaseline);
    row("  and a line of the window's text drawn", kSizedText, kSized);
    row("  the rest of the window", kWindow, kSizedText);
    std::printf("%-50s %6s    %+6.2f MB\n", "    of which the 13 images it adds", "", images);
    std::printf("%-50s %6.1f ms %6.2f MB\n", "the window", median(startUp[kWindow]),
                median(peak[kWindow]));

    std::printf("\n%d start-up and memory rounds; %zu presentations each (%d processes of %d), "
                "%zu of the first run alone (%d processes)\n",
                rounds, steady.painted[kWindow].size(), presentRounds, presentations,
                firstRun.painted[kWindow].size(), firstRunRounds);
    return met ? 0 : kGoalMissed;
}
