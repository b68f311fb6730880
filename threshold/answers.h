// The answers an experimenter transcribes from the grid: one run per line, thirteen answers in
// the grid's column order (levels 00, 05, ... 60), each Y, N or - for a presentation passed over.
// No Qt in here; the tool, the tests and the benchmark share it.
#pragma once

#include "experiment/levels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintmeter::threshold {

inline constexpr std::size_t kLevelCount = experiment::kLevelCount;

// A byte each: a run takes thirteen, no more than its line, so a million runs held in memory
// take no more room than their text.
enum class Answer : std::uint8_t { Yes, No, PassedOver };

using Run = std::array<Answer, kLevelCount>;

// Where the input went wrong: 1-based line and column (in characters, not bytes), what the
// parser expected there and what it found.
struct ParseError {
    int line = 0;
    int column = 0;
    std::string expected;
    std::string found;

    // "line 3, column 7: expected Y, N or -, found \"x\""
    std::string message() const;
};

struct ParsedRuns {
    std::vector<Run> runs;
    std::optional<ParseError> error; // set: nothing in runs may be used
};

// Blank lines and lines whose first non-blank character is # are skipped. Between two answers
// there may be nothing, blanks (spaces or tabs), or one comma with blanks either side, so a
// line typed by hand and a row pasted from a spreadsheet both read; two tabs with nothing between
// are an empty cell, a missing answer. Y and N may be lower case or full width, as a Japanese
// input method types them. Input without a single run is an error too.
ParsedRuns parseRuns(std::string_view text);

// One run from text that holds it and nothing else (blanks aside): the answers of a labelled
// line after its label, or a CSV field. lineNumber and firstColumn place text in its input, so
// an error points where the reader sees it.
std::optional<ParseError> parseRun(std::string_view text, int lineNumber, int firstColumn,
                                   Run& run);

// Characters, not bytes, of UTF-8 text: a column as an editor counts it, or a name's width.
int characterCount(std::string_view text);

// A name goes into the report, whose lines a NUL would end, and into JSON, which must be UTF-8:
// where name (at lineNumber and column of its input) has a NUL or a byte that is not UTF-8.
std::optional<ParseError> checkName(std::string_view name, int lineNumber, int column);

// text without the spaces, tabs and carriage returns at either end.
std::string_view trimmed(std::string_view text);

// Per level: answers counted (Y or N) and how many of them were Y.
struct LevelCount {
    double level = 0; // the stimulus level, 0 to 60
    int answered = 0;
    int yes = 0;
};

using Counts = std::array<LevelCount, kLevelCount>;

Counts countAnswers(const std::vector<Run>& runs);

// A study's design with no answers yet: every level answered `runs` times, none of them Y, as
// where every run answers each level once. What simulations fill in.
Counts everyLevel(int runs);

} // namespace tintmeter::threshold
