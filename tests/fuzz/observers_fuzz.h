// What every fuzz target of the threshold tool's readers checks of parseObservers' answer,
// whichever reader the input reached: an error leaves nothing to use and says what is wrong;
// success gives observers with distinct names, each with at least one run, every answer of
// every run Y, N or passed over.
#pragma once

#include "threshold/jspsych_csv.h"
#include "threshold/observers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

namespace tintmeter::fuzz {

// std::abort with a line, so a crash's stack is not the only clue to which promise broke.
[[noreturn]] inline void broken(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";

// A source's lines as the tool counts them, after any byte order mark.
struct Lines {
    std::string_view first; // the first that is not blank or a comment, which picks the form
    std::size_t meaningful = 0;
    int count = 0;
};

inline Lines linesOf(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Lines lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lines.count;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[line.find_first_not_of(" \t")] == '#') {
            continue;
        }
        if (lines.meaningful++ == 0) {
            lines.first = line;
        }
    }
    return lines;
}

inline bool hasColon(std::string_view line) {
    return line.find(':') != std::string_view::npos ||
           line.find(kFullWidthColon) != std::string_view::npos;
}

// An answer outside the enum would be a run read from memory the reader never wrote.
inline bool validAnswer(threshold::Answer answer) {
    switch (answer) {
    case threshold::Answer::Yes:
    case threshold::Answer::No:
    case threshold::Answer::PassedOver:
        return true;
    }
    return false;
}

inline std::size_t runCount(const threshold::ParsedObservers& parsed) {
    std::size_t runs = 0;
    for (const auto& observer : parsed.observers) {
        runs += observer.runs.size();
    }
    return runs;
}

inline std::size_t passedOverCount(const threshold::ParsedObservers& parsed) {
    std::size_t passedOver = 0;
    for (const auto& observer : parsed.observers) {
        for (const auto& run : observer.runs) {
            for (const auto answer : run) {
                passedOver += answer == threshold::Answer::PassedOver;
            }
        }
    }
    return passedOver;
}

// maxLine: the most lines any one source has; an error's line is within them, or one past the
// last for a run the input ends before.
inline void checkParsed(const threshold::ParsedObservers& parsed, int maxLine) {
    if (parsed.error) {
        if (!parsed.observers.empty()) {
            broken("an error leaves no observers");
        }
        if (parsed.error->message.empty()) {
            broken("an error says what is wrong");
        }
        if (parsed.error->line < 0 || parsed.error->line > maxLine + 1) {
            broken("an error's line is in its source");
        }
        return;
    }
    if (parsed.observers.empty()) {
        broken("success has at least one observer");
    }
    std::set<std::string_view> names;
    for (const auto& observer : parsed.observers) {
        if (!names.insert(observer.name).second) {
            broken("each observer appears once");
        }
        if (observer.runs.empty()) {
            broken("each observer has a run");
        }
        for (const auto& run : observer.runs) {
            for (const auto answer : run) {
                if (!validAnswer(answer)) {
                    broken("every answer is Y, N or passed over");
                }
            }
        }
    }
}

} // namespace tintmeter::fuzz
