#include "threshold/observers.h"

#include <algorithm>
#include <map>

namespace tintmeter::threshold {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A"; // ：

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isComment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The lines of a text, each with its number, line breaks \n or \r\n.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!visit(line, ++number)) {
            return;
        }
    }
}

std::string_view firstMeaningfulLine(std::string_view text) {
    std::string_view found;
    forEachLine(text, [&](std::string_view line, int) {
        if (isBlankLine(line) || isComment(line)) {
            return true;
        }
        found = line;
        return false;
    });
    return found;
}

// Where a label ends: the first colon, half or full width; npos for none.
std::pair<std::size_t, std::size_t> findColon(std::string_view line) {
    const auto half = line.find(':');
    const auto full = line.find(kFullWidthColon);
    if (full < half) {
        return {full, kFullWidthColon.size()};
    }
    return {half, half == std::string_view::npos ? 0 : 1};
}

// RFC 4180, as jsPsych's csv() writes it: fields separated by commas, records by line breaks,
// a field in double quotes may hold commas, line breaks and doubled quotes ("" for ").
struct Field {
    std::string value;
    int line = 0;
    int column = 0; // of the value's first character
};

using Record = std::vector<Field>;

class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }

    // The next record, or an error where the text breaks the rules.
    std::optional<ParseError> next(Record& record) {
        record.clear();
        while (true) {
            Field field{{}, line_, column_};
            if (!atEnd() && text_[at_] == '"') {
                const int openLine = line_, openColumn = column_;
                step();
                field.line = line_;
                field.column = column_;
                while (true) {
                    if (atEnd()) {
                        return ParseError{openLine, openColumn,
                                          "a closing quote (\") for the field this quote opens",
                                          "the end of the input"};
                    }
                    if (text_[at_] == '"') {
                        step();
                        if (!atEnd() && text_[at_] == '"') {
                            field.value += '"';
                            step();
                            continue;
                        }
                        break;
                    }
                    field.value += text_[at_];
                    step();
                }
                if (!atEnd() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
                    const std::size_t length = characterBytes();
                    // A quote left open swallows the line break: say where the field began.
                    const std::string field =
                        openLine == line_ ? "a quoted field"
                                          : "the quoted field opened at line " +
                                                std::to_string(openLine) + ", column " +
                                                std::to_string(openColumn);
                    return ParseError{line_, column_,
                                      "a comma or the end of the line after " + field,
                                      "\"" + std::string(text_.substr(at_, length)) + "\""};
                }
            } else {
                while (!atEnd() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
                    if (text_[at_] == '"') {
                        return ParseError{line_, column_,
                                          "no quote inside a field that does not start with one",
                                          "\"\"\""};
                    }
                    field.value += text_[at_];
                    step();
                }
            }
            record.push_back(std::move(field));
            if (atEnd()) {
                return std::nullopt;
            }
            if (text_[at_] == ',') {
                step();
                continue;
            }
            if (text_[at_] == '\r') {
                ++at_;
            }
            if (!atEnd() && text_[at_] == '\n') {
                step();
            }
            return std::nullopt;
        }
    }

private:
    // Bytes of the UTF-8 character at the cursor; columns count characters.
    std::size_t characterBytes() const {
        std::size_t length = 1;
        while (at_ + length < text_.size() &&
               (static_cast<unsigned char>(text_[at_ + length]) & 0xC0u) == 0x80u) {
            ++length;
        }
        return length;
    }
    void step() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
            ++at_;
            return;
        }
        at_ += characterBytes();
        ++column_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
};

bool isCsvHeader(std::string_view line) {
    CsvReader reader(line);
    Record header;
    if (reader.next(header)) {
        return false;
    }
    return std::any_of(header.begin(), header.end(),
                       [](const Field& field) { return field.value == "answers"; });
}

// Collects runs by observer name, in the order names first appear.
class Collector {
public:
    explicit Collector(ParsedObservers& parsed) : parsed_(parsed) {}

    Observer& observer(const std::string& name) {
        const auto [it, added] = index_.try_emplace(name, parsed_.observers.size());
        if (added) {
            parsed_.observers.push_back({name, {}});
        }
        return parsed_.observers[it->second];
    }

private:
    ParsedObservers& parsed_;
    std::map<std::string, std::size_t> index_;
};

std::optional<ParseError> readCsv(std::string_view text, const std::string& source,
                                  const std::optional<std::string>& byColumn,
                                  Collector& collector) {
    CsvReader reader(text);
    Record header;
    // Blank lines before the header are no record.
    do {
        if (auto error = reader.next(header)) {
            return error;
        }
    } while (header.size() == 1 && trimmed(header[0].value).empty() && !reader.atEnd());
    const auto column = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i].value == name) {
                return i;
            }
        }
        return std::nullopt;
    };
    const std::size_t answers = *column("answers");
    std::optional<std::size_t> by;
    if (byColumn) {
        by = column(*byColumn);
        if (!by) {
            return ParseError{header[0].line, 1,
                              "a column named \"" + *byColumn + "\" (--by) in the header",
                              "none among its " + std::to_string(header.size()) + " columns"};
        }
    }
    Record record;
    while (!reader.atEnd()) {
        const int line = reader.line();
        if (auto error = reader.next(record)) {
            return error;
        }
        if (record.size() == 1 && trimmed(record[0].value).empty()) {
            continue; // a blank line, as at the end of a file
        }
        if (record.size() != header.size()) {
            return ParseError{line, 1,
                              std::to_string(header.size()) + " fields, as the header has",
                              std::to_string(record.size())};
        }
        const Field& field = record[answers];
        if (trimmed(field.value).empty()) {
            continue; // another kind of trial
        }
        std::string name = source;
        if (by) {
            name = std::string(trimmed(record[*by].value));
            if (name.empty()) {
                return ParseError{record[*by].line, record[*by].column,
                                  "the observer's name in column \"" + *byColumn + "\"",
                                  "an empty field"};
            }
        }
        Run run{};
        if (auto error = parseRun(field.value, field.line, field.column, run)) {
            return error;
        }
        collector.observer(name).runs.push_back(run);
    }
    return std::nullopt;
}

std::optional<ParseError> readLabelled(std::string_view text, Collector& collector) {
    std::optional<ParseError> error;
    forEachLine(text, [&](std::string_view line, int number) {
        if (isBlankLine(line) || isComment(line)) {
            return true;
        }
        const auto [colon, colonBytes] = findColon(line);
        if (colon == std::string_view::npos) {
            error = ParseError{number, 1,
                               "a name and a colon before the answers (NAME: NNNNNNYNYYYYY), as "
                               "the file's first run has",
                               "a run without a name"};
            return false;
        }
        const std::string_view name = trimmed(line.substr(0, colon));
        if (name.empty()) {
            error = ParseError{number, 1, "an observer's name before the colon", "none"};
            return false;
        }
        const std::string_view answers = line.substr(colon + colonBytes);
        const int firstColumn = characterCount(line.substr(0, colon + colonBytes)) + 1;
        Run run{};
        if ((error = parseRun(answers, number, firstColumn, run))) {
            return false;
        }
        collector.observer(std::string(name)).runs.push_back(run);
        return true;
    });
    return error;
}

} // namespace

std::string sourceName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    const auto dot = path.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

ParsedObservers parseObservers(std::span<const Source> sources,
                               const std::optional<std::string>& byColumn) {
    ParsedObservers parsed;
    Collector collector(parsed);
    std::map<std::string, std::string> plainFiles; // observer name -> the file that gave it
    const auto failed = [&](const std::string& source, const ParseError& error) {
        parsed.observers.clear();
        parsed.error = ObserversError{source + ": " + error.message() + "; nothing fitted",
                                      error.line};
        return parsed;
    };
    for (const Source& source : sources) {
        std::string_view text = source.text;
        if (text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        const std::string_view first = firstMeaningfulLine(text);
        if (isCsvHeader(first)) {
            parsed.plainLines = false;
            if (auto error = readCsv(text, sourceName(source.name), byColumn, collector)) {
                return failed(source.name, *error);
            }
            continue;
        }
        if (byColumn) {
            parsed.observers.clear();
            parsed.error = ObserversError{
                source.name + ": --by " + *byColumn +
                    " names a column of jsPsych's CSV, and this has no header with a column "
                    "\"answers\"; nothing fitted",
                0};
            return parsed;
        }
        if (findColon(first).first != std::string_view::npos) {
            parsed.plainLines = false;
            if (auto error = readLabelled(text, collector)) {
                return failed(source.name, *error);
            }
            continue;
        }
        ParsedRuns runs = parseRuns(text);
        if (runs.error) {
            return failed(source.name, *runs.error);
        }
        const std::string name = sourceName(source.name);
        const auto [it, added] = plainFiles.try_emplace(name, source.name);
        if (!added) {
            parsed.observers.clear();
            parsed.error = ObserversError{source.name + ": names observer \"" + name + "\", as " +
                                              it->second +
                                              " does; rename one, or label their lines",
                                          0};
            return parsed;
        }
        auto& observer = collector.observer(name).runs;
        observer.insert(observer.end(), runs.runs.begin(), runs.runs.end());
    }
    if (parsed.observers.empty() && !sources.empty()) {
        return failed(sources.back().name, ParseError{1, 1, "a row with a run in its column "
                                                            "\"answers\"",
                                                      "none"});
    }
    return parsed;
}

} // namespace tintmeter::threshold
