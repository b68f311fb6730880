#include "threshold/answers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tintmeter::threshold {

namespace {

// One character of a line: its code point (or the lone byte of a broken UTF-8 sequence) and
// the bytes it takes, so columns count characters the way an editor shows them.
struct Character {
    std::uint32_t codePoint = 0;
    std::string_view bytes;
    bool valid = true;
};

// Needs a position inside the line. A broken sequence yields its first byte alone, so the cursor
// still moves on by one. That byte is 0x80 or above and cannot be taken for an answer or a comma.
Character decodeAt(std::string_view line, std::size_t at) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const Character broken{lead, line.substr(at, 1), false};
    std::size_t length = 1;
    std::uint32_t codePoint = lead;
    // The lead byte gives the length and the top bits, and each following byte adds six more: C3
    // A9 starts as 3 and becomes 0xE9. The leads C0, C1 and F5 upwards begin no valid sequence and
    // end up in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else if (lead >= 0x80) {
        return broken;
    }
    if (at + length > line.size()) {
        return broken;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(line[at + i]);
        if ((next & 0xC0u) != 0x80u) {
            return broken;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return {codePoint, line.substr(at, length), true};
}

std::string describe(const Character& c) {
    char buffer[32];
    if (!c.valid) {
        // This text is 30 characters long and just fits the buffer with its terminator; longer
        // wording needs a larger one.
        std::snprintf(buffer, sizeof buffer, "the byte 0x%02X (not UTF-8 text)", c.codePoint);
        return buffer;
    }
    if (c.codePoint < 0x20 || c.codePoint == 0x7F) {
        std::snprintf(buffer, sizeof buffer, "the control character U+%04X", c.codePoint);
        return buffer;
    }
    return "\"" + std::string(c.bytes) + "\"";
}

// A Japanese input method types full-width letters and signs unless switched to half width, and
// its minus key gives the long-vowel mark; a participant's answers typed that way are answers.
std::optional<Answer> answerOf(std::uint32_t c) {
    switch (c) {
    case 'Y':
    case 'y':
    case 0xFF39: // Ｙ
    case 0xFF59: // ｙ
        return Answer::Yes;
    case 'N':
    case 'n':
    case 0xFF2E: // Ｎ
    case 0xFF4E: // ｎ
        return Answer::No;
    case '-':
    case 0xFF0D: // －
    case 0x30FC: // ー
    case 0x2212: // −
        return Answer::PassedOver;
    default:
        return std::nullopt;
    }
}

constexpr std::uint32_t kIdeographicSpace = 0x3000;
constexpr std::uint32_t kFullWidthComma = 0xFF0C;

bool isBlank(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == kIdeographicSpace;
}

// Walks one line character by character, keeping the column of the character under the cursor.
class LineReader {
public:
    LineReader(std::string_view line, int lineNumber, int firstColumn = 1)
        : line_(line), lineNumber_(lineNumber), column_(firstColumn) {}

    bool atEnd() const { return at_ >= line_.size(); }
    Character peek() const { return decodeAt(line_, at_); }
    void advance() {
        at_ += peek().bytes.size();
        ++column_;
    }
    // Returns the column of a second tab among the blanks: two tabs with nothing between are an
    // empty cell of a row pasted from a spreadsheet, a missing answer there and not at the end.
    std::optional<int> skipBlanks() {
        std::optional<int> emptyCell;
        bool tab = false;
        while (!atEnd() && isBlank(peek().codePoint)) {
            if (line_[at_] == '\t') {
                if (tab && !emptyCell) {
                    emptyCell = column_;
                }
                tab = true;
            }
            advance();
        }
        return emptyCell;
    }
    ParseError errorHere(std::string expected) const {
        return {lineNumber_, column_, std::move(expected),
                atEnd() ? std::string("the end of the line") : describe(peek())};
    }
    ParseError emptyCellAt(int column, std::string expected) const {
        return {lineNumber_, column, std::move(expected), "an empty cell"};
    }

private:
    std::string_view line_;
    int lineNumber_;
    std::size_t at_ = 0;
    int column_ = 1;
};

std::string answerFor(std::size_t k) {
    return "an answer for level " + std::string(experiment::kLevels[k].label) + " (Y, N or -)";
}

bool isComma(std::uint32_t c) {
    return c == ',' || c == kFullWidthComma;
}

std::optional<ParseError> parseLine(std::string_view line, int lineNumber, int firstColumn,
                                    Run& run) {
    LineReader reader(line, lineNumber, firstColumn);
    reader.skipBlanks();
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        if (k > 0) {
            std::optional<int> emptyCell = reader.skipBlanks();
            if (!emptyCell && !reader.atEnd() && isComma(reader.peek().codePoint)) {
                reader.advance();
                emptyCell = reader.skipBlanks();
            }
            if (emptyCell) {
                return reader.emptyCellAt(*emptyCell, answerFor(k));
            }
        }
        if (reader.atEnd()) {
            return reader.errorHere(answerFor(k));
        }
        const auto answer = answerOf(reader.peek().codePoint);
        if (!answer) {
            return reader.errorHere(answerFor(k));
        }
        run[k] = *answer;
        reader.advance();
    }
    reader.skipBlanks();
    if (!reader.atEnd()) {
        return reader.errorHere("the end of the line after the answer for level " +
                                std::string(experiment::kLevels.back().label));
    }
    return std::nullopt;
}

bool skipped(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

} // namespace

int characterCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at += decodeAt(text, at).bytes.size()) {
        ++count;
    }
    return count;
}

std::optional<ParseError> checkName(std::string_view name, int lineNumber, int column) {
    for (std::size_t at = 0; at < name.size();) {
        const Character c = decodeAt(name, at);
        if (!c.valid || c.codePoint == 0) {
            return ParseError{lineNumber, column, "an observer's name (UTF-8 text, no NUL byte)",
                              c.valid ? std::string("a NUL byte") : describe(c)};
        }
        at += c.bytes.size();
        ++column;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<ParseError> parseRun(std::string_view text, int lineNumber, int firstColumn,
                                   Run& run) {
    return parseLine(text, lineNumber, firstColumn, run);
}

std::string ParseError::message() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": expected " +
           expected + ", found " + found;
}

ParsedRuns parseRuns(std::string_view text) {
    ParsedRuns parsed;
    // A byte-order mark, as some editors and spreadsheets write one, is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Room for every run at once: a run's line has at least its thirteen answers and a line
    // break, so the bound by lines costs no more than the text however many lines are blank.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    parsed.runs.reserve(std::min(lines, text.size() / kLevelCount + 1));
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (skipped(line)) {
            continue;
        }
        Run run{};
        if (auto error = parseLine(line, lineNumber, 1, run)) {
            parsed.runs.clear();
            parsed.error = std::move(error);
            return parsed;
        }
        parsed.runs.push_back(run);
    }
    if (parsed.runs.empty()) {
        parsed.error = ParseError{lineNumber + 1, 1, "a run: thirteen answers, for levels 00 to 60",
                                  "the end of the input"};
    }
    return parsed;
}

Counts everyLevel(int runs) {
    Counts design{};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        design[k] = {static_cast<double>(experiment::kLevels[k].stimulusLevel), runs, 0};
    }
    return design;
}

Counts countAnswers(const std::vector<Run>& runs) {
    Counts counts{};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        counts[k].level = experiment::kLevels[k].stimulusLevel;
    }
    for (const Run& run : runs) {
        for (std::size_t k = 0; k < kLevelCount; ++k) {
            // A passed-over answer adds to neither count, so levels may differ in answered, and
            // yes never exceeds it.
            if (run[k] != Answer::PassedOver) {
                ++counts[k].answered;
                counts[k].yes += run[k] == Answer::Yes ? 1 : 0;
            }
        }
    }
    return counts;
}

} // namespace tintmeter::threshold
