/*
 * Turns CSV text into runs of answers and hands each to a sink, with its observer's name and the
 * number of pictures excluded from it. A cursor over the text yields one record at a time, with
 * the line and column of each field, so that an error can point into the file. The header decides
 * which of two row readers takes over: one makes a run of each row, the other gathers a run from
 * consecutive rows. Both go through one shared loop that deals with blank lines, repeated headers
 * and field counts before a row reader sees a record. An error travels back as a value and ends
 * the reading at once, but runs handed to the sink before it are not taken back.
 */
#include "threshold/jspsych_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace tintmeter::threshold {

namespace {

// RFC 4180, as jsPsych's csv() writes it: fields separated by commas, records by line breaks,
// a field in double quotes may hold commas, line breaks and doubled quotes ("" for ").
struct Field {
    std::string value;
    int line = 0;
    int column = 0; // of the value's first character
};

using Record = std::vector<Field>;

// A cursor that moves only forward. It views the text without copying it, so the text must outlive
// the reader, while the fields it fills own their strings.
class CsvReader {
public:
    // The line is where text begins in the file, not always 1: after skipped comment lines the
    // positions in errors still count from the file's start.
    CsvReader(std::string_view text, int line) : text_(text), line_(line) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }

    // The next record, or an error where the text breaks the rules.
    std::optional<ParseError> next(Record& record) {
        // The caller may reuse one record for the whole text. On success it holds at least one
        // field, even for an empty line or empty text, so record[0] can be read without a check;
        // after an error it may hold only part of the row.
        record.clear();
        while (true) {
            Field field{{}, line_, column_};
            if (!atEnd() && text_[at_] == '"') {
                // Kept apart from the cursor, because an unclosed quote is noticed only at the end
                // of the input, perhaps many lines below the place the message has to name.
                const int openLine = line_, openColumn = column_;
                step();
                // The value starts after the quote, so the position is taken again here: for a
                // quote at column 5 the field's column is 6.
                field.line = line_;
                field.column = column_;
                while (true) {
                    if (atEnd()) {
                        return ParseError{openLine, openColumn,
                                          "a closing quote (\") for the field this quote opens",
                                          "the end of the input"};
                    }
                    if (text_[at_] == '"') {
                        // A quote either closes the field or is the first of a doubled pair, and
                        // only the next character tells which. In "a""b" the second quote is
                        // followed by a third, so one quote joins the value and the loop goes on;
                        // the fourth is followed by the end, so the loop stops with the cursor
                        // just past it.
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
                // After a closing quote only a comma, a line break or the end of the text may
                // follow. So "a"b is refused at b rather than read as one field.
                if (!atEnd() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
                    const std::size_t length = characterBytes();
                    // A quote left open swallows the line break: say where the field began.
                    const std::string field = openLine == line_
                                                  ? "a quoted field"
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
            // Tested after the push, so a last line without a line break still gives its last
            // field. For "a," the comma is passed, the loop runs once more at the end of the text,
            // and an empty second field is added.
            if (atEnd()) {
                return std::nullopt;
            }
            if (text_[at_] == ',') {
                step();
                continue;
            }
            // CR LF is one line break: the CR is passed without counting, then step() takes the
            // LF, which raises the line number and sets the column back to 1.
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
        // Bytes of the form 10xxxxxx continue a UTF-8 character. For the bytes C3 A9, A9 masked
        // with C0 gives 80, so the length is 2. The bound keeps a character cut off at the end of
        // the text from being read past it.
        std::size_t length = 1;
        while (at_ + length < text_.size() &&
               (static_cast<unsigned char>(text_[at_ + length]) & 0xC0u) == 0x80u) {
            ++length;
        }
        return length;
    }
    // Must not be called at the end of the text, since it reads the byte at the cursor; callers
    // test atEnd() first. The line and column change only together with the cursor here, so
    // positions stay in step with it.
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

// Names must match exactly, without trimming. "answers" is looked for first, so a header that has
// it as well as "run", "level" and "response" is read as one row per run.
std::optional<CsvForm> formOf(const Record& header) {
    const auto has = [&](std::string_view name) {
        return std::any_of(header.begin(), header.end(),
                           [&](const Field& field) { return field.value == name; });
    };
    if (has("answers")) {
        return CsvForm::Runs;
    }
    if (has("run") && has("level") && has("response")) {
        return CsvForm::Pictures;
    }
    return std::nullopt;
}

// Compares the values only: the positions in a repeated header differ from those in the first, so
// comparing whole fields would never find it again.
bool sameValues(const Record& a, const Record& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Field& x, const Field& y) { return x.value == y.value; });
}

bool isBlankRecord(const Record& record) {
    // An empty line reads as one empty field. A line of commas alone has several fields, so it is
    // not blank and goes on to the checks for a row.
    return record.size() == 1 && trimmed(record[0].value).empty();
}

std::optional<std::size_t> columnOf(const Record& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].value == name) {
            return i;
        }
    }
    return std::nullopt;
}

// A column an option needs, or where the header lacks it.
std::optional<ParseError> requireColumn(const Record& header, const std::string& name,
                                        std::string_view option, std::size_t& at) {
    // On failure the index is left as it was, so callers must return the error before using it.
    // The message points at the header's line, since a missing column has no place of its own.
    const auto found = columnOf(header, name);
    if (!found) {
        return ParseError{header[0].line, 1,
                          "a column named \"" + name + "\" (" + std::string(option) +
                              ") in the header",
                          "none among its " + std::to_string(header.size()) + " columns"};
    }
    at = *found;
    return std::nullopt;
}

// Where a character of a field's value stands in the file: fields of one line, without doubled
// quotes, as the plugin's order, flags and numbers are.
int columnAt(const Field& field, std::size_t offset) {
    // With a value starting at column 10 and an offset of 3 in plain ASCII, the result is 13. The
    // prefix is counted in characters, to match the columns the reader counts.
    return field.column + characterCount(std::string_view(field.value).substr(0, offset));
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What a field holds, for "found ...": its text, or that it is empty.
std::string foundIn(const Field& field) {
    const std::string_view text = trimmed(field.value);
    return text.empty() ? std::string("an empty field") : quoted(text);
}

// Every data record after the header, blank lines skipped, each checked to have the header's
// fields: visit(record) returns an error or nothing.
// The header again, as where files each with its header were joined, is skipped and counted in
// repeatedHeaders; another header is an error, since its columns would be read as the first's.
template <typename Visit>
std::optional<ParseError> forEachRow(CsvReader& reader, const Record& header, int& repeatedHeaders,
                                     Visit visit) {
    // One record serves all the rows and next() overwrites it, so visit must copy what it wants to
    // keep beyond its own call.
    Record record;
    while (!reader.atEnd()) {
        // Taken before next(), which leaves the reader on the line after the record; the errors
        // below are to name the line the row starts on.
        const int line = reader.line();
        if (auto error = reader.next(record)) {
            return error;
        }
        if (isBlankRecord(record)) {
            continue; // a blank line, as at the end of a file
        }
        if (sameValues(record, header)) {
            // Added to and never set to zero here, so the count carries on from the value the
            // caller passes in.
            ++repeatedHeaders;
            continue;
        }
        // Tested before the number of fields, so a different header with more or fewer columns is
        // reported as a header and not as a row of the wrong length.
        if (formOf(record)) {
            return ParseError{line, 1,
                              "a row, or the header of line " + std::to_string(header[0].line) +
                                  " again",
                              "a header that differs from it"};
        }
        // The row readers index a record by columns found in the header. This check is what keeps
        // those indices within the record.
        if (record.size() != header.size()) {
            return ParseError{line, 1, std::to_string(header.size()) + " fields, as the header has",
                              std::to_string(record.size())};
        }
        if (auto error = visit(record)) {
            return error;
        }
    }
    return std::nullopt;
}

// Blank lines and comments before the header, as plain lines may have them: skipped as lines,
// so that a comma or a quote in a comment is no field. Returns the header's line.
int skipPreamble(std::string_view& text) {
    // The view is the caller's own and is moved forward, so on return it begins at the header and
    // the result is that line's number. Two comment lines and a blank one before the header give
    // 4. Where nothing but blanks and comments is found, the view ends up empty.
    int line = 1;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view first = trimmed(text.substr(0, end));
        if (!first.empty() && first[0] != '#') {
            break;
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line;
    }
    return line;
}

// The observer a row is of: the --by column's name, else the source's.
class ObserverColumn {
public:
    ObserverColumn(const std::string& source, const std::optional<std::string>& by)
        : source_(source), by_(by) {}

    std::optional<ParseError> find(const Record& header) {
        if (by_) {
            // Gives the optional a value first, so that requireColumn() has a place to write the
            // index to.
            column_ = 0;
            return requireColumn(header, *by_, "--by", *column_);
        }
        return std::nullopt;
    }

    std::optional<ParseError> nameOf(const Record& record, std::string& name) const {
        if (!column_) {
            name = source_;
            return std::nullopt;
        }
        const Field& field = record[*column_];
        const std::string_view text = trimmed(field.value);
        name = std::string(text);
        if (name.empty()) {
            return ParseError{field.line, field.column,
                              "the observer's name in column \"" + *by_ + "\"", "an empty field"};
        }
        // The trimmed text is a view into the field's value, so the difference of the two pointers
        // is the number of blanks before the name. With one blank and a field at column 7, the
        // name is reported at column 8.
        return checkName(
            name, field.line,
            columnAt(field, static_cast<std::size_t>(text.data() - field.value.data())));
    }

private:
    // References, not copies: the source's name and the option must outlive this object. It is
    // made and used within one call of readJsPsychCsv(), whose parameters they come from.
    const std::string& source_;
    const std::optional<std::string>& by_;
    std::optional<std::size_t> column_;
};

constexpr std::string_view kExclude = "--exclude-interrupted";

std::optional<std::size_t> levelIndexOf(std::string_view label) {
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        if (experiment::kLevels[k].label == label) {
            return k;
        }
    }
    return std::nullopt;
}

// The blank-separated words of a field, each with its offset in the value.
std::vector<std::pair<std::size_t, std::string_view>> wordsOf(std::string_view text) {
    constexpr std::string_view separators = " \t";
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string_view::npos) {
        // The last word has no separator after it, so the search gives npos, and the minimum turns
        // that into the text's end. "00 05" gives the words at offsets 0 and 3.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        words.emplace_back(at, text.substr(at, end - at));
        at = end;
    }
    return words;
}

using Order = std::array<std::size_t, kLevelCount>; // the level index of each picture shown

// The column "order": the thirteen levels in the order shown, two digits each, spaces between.
std::optional<ParseError> parseOrder(const Field& field, Order& order) {
    const auto words = wordsOf(field.value);
    std::array<bool, kLevelCount> seen{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto [offset, word] = words[i];
        const int column = columnAt(field, offset);
        // Stops a fourteenth word before it is used as an index into order, which has room for
        // thirteen.
        if (i == kLevelCount) {
            return ParseError{field.line, column,
                              "the end of column \"order\" after its thirteenth level",
                              quoted(word)};
        }
        const auto level = levelIndexOf(word);
        if (!level) {
            return ParseError{field.line, column,
                              "a level in column \"order\" (two digits: 00, 05, ... 60)",
                              quoted(word)};
        }
        // With repeats refused here and a short list refused below, a successful parse gives each
        // level exactly once. The exclusion relies on that to mark a different level for each
        // flagged picture.
        if (seen[*level]) {
            return ParseError{field.line, column, "each level once in column \"order\"",
                              "level " + std::string(word) + " again"};
        }
        seen[*level] = true;
        order[i] = *level;
    }
    if (words.size() < kLevelCount) {
        return ParseError{
            field.line, field.column, "the thirteen levels in the order shown in column \"order\"",
            words.empty() ? std::string("an empty field") : std::to_string(words.size())};
    }
    return std::nullopt;
}

std::optional<bool> booleanOf(std::string_view text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

using Flags = std::array<bool, kLevelCount>; // for each picture shown, in the order shown

// The column "interrupted" of a row per run: a JSON array of thirteen booleans, as the plugin
// writes it.
std::optional<ParseError> parseFlags(const Field& field, Flags& flags) {
    const std::string_view text = field.value;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        // Where only blanks remain the search gives npos; the minimum keeps the cursor at the
        // text's end, so the tests against text.size() hold.
        at = std::min(text.find_first_not_of(" \t\r\n", at), text.size());
    };
    const auto errorAt = [&](std::size_t offset, std::string expected, std::string found) {
        return ParseError{field.line, columnAt(field, offset), std::move(expected),
                          std::move(found)};
    };
    const auto here = [&] {
        return at < text.size() ? quoted(text.substr(at, 1)) : std::string("the field's end");
    };
    const std::string in = " in column \"interrupted\"";
    skipBlanks();
    if (at == text.size() || text[at] != '[') {
        return errorAt(0, "a JSON array of thirteen booleans" + in, foundIn(field));
    }
    ++at;
    skipBlanks();
    std::size_t count = 0;
    // "[]" skips the loop, which expects a word at once, and is then reported as 0 booleans.
    // Either way past the loop, the cursor stands on the closing bracket.
    const bool emptyArray = at < text.size() && text[at] == ']';
    while (!emptyArray) {
        const std::size_t word = at;
        while (at < text.size() && text[at] >= 'a' && text[at] <= 'z') {
            ++at;
        }
        const std::string_view letters = text.substr(word, at - word);
        const auto flag = booleanOf(letters);
        // Also catches a comma with no value after it: in "[true,]" the second word is empty, so
        // the error shows the bracket found in its place.
        if (!flag) {
            at = word;
            return errorAt(word, "true or false" + in, letters.empty() ? here() : quoted(letters));
        }
        // Tested before the store, so a fourteenth boolean never writes beyond the array.
        if (count == kLevelCount) {
            return errorAt(word, "the array's end (]) after thirteen booleans" + in,
                           quoted(letters));
        }
        flags[count++] = *flag;
        skipBlanks();
        if (at < text.size() && text[at] == ',') {
            ++at;
            skipBlanks();
            continue;
        }
        if (at < text.size() && text[at] == ']') {
            break;
        }
        return errorAt(at, "a comma or the array's end (])" + in, here());
    }
    ++at;
    skipBlanks();
    if (at < text.size()) {
        return errorAt(at, "nothing after the array" + in, here());
    }
    if (count < kLevelCount) {
        return errorAt(0, "thirteen booleans" + in + ", one for each picture shown",
                       std::to_string(count));
    }
    return std::nullopt;
}

// One row per run: the answers as the grid's line; with the exclusion, the level of each picture
// flagged interrupted passed over.
std::optional<ParseError> readRunRows(CsvReader& reader, const Record& header, int& repeatedHeaders,
                                      ObserverColumn& observer, const CsvOptions& options,
                                      const RunSink& sink) {
    // The dereference relies on the caller having checked the header's form: a header of this form
    // has the column "answers".
    const std::size_t answers = *columnOf(header, "answers");
    std::size_t interrupted = 0, order = 0;
    if (options.excludeInterrupted) {
        // Looked up once, before any row is read, so a file lacking a column the option needs
        // fails before a run reaches the sink. Without the option neither column has to exist.
        if (auto error = requireColumn(header, "interrupted", kExclude, interrupted)) {
            return error;
        }
        if (auto error = requireColumn(header, "order", kExclude, order)) {
            return error;
        }
    }
    return forEachRow(reader, header, repeatedHeaders,
                      [&](const Record& record) -> std::optional<ParseError> {
                          const Field& field = record[answers];
                          // Tested before the observer's name is read, so rows of other trials may
                          // leave the --by column empty.
                          if (trimmed(field.value).empty()) {
                              return std::nullopt; // another kind of trial
                          }
                          std::string name;
                          if (auto error = observer.nameOf(record, name)) {
                              return error;
                          }
                          Run run{};
                          if (auto error = parseRun(field.value, field.line, field.column, run)) {
                              return error;
                          }
                          int excluded = 0;
                          if (options.excludeInterrupted) {
                              Order shown{};
                              Flags flags{};
                              if (auto error = parseOrder(record[order], shown)) {
                                  return error;
                              }
                              if (auto error = parseFlags(record[interrupted], flags)) {
                                  return error;
                              }
                              for (std::size_t i = 0; i < kLevelCount; ++i) {
                                  if (flags[i]) {
                                      // The flags follow the order shown while the run is indexed
                                      // by level, so shown[] translates between them. If the order
                                      // starts "10 00" and the first flag is true, shown[0] is 2
                                      // and run[2] is passed over. The count rises for each flag,
                                      // even where that level had no answer to begin with.
                                      run[shown[i]] = Answer::PassedOver;
                                      ++excluded;
                                  }
                              }
                          }
                          sink(name, run, excluded);
                          return std::nullopt;
                      });
}

// The run being gathered from consecutive rows of one observer and one run's number.
struct PictureRun {
    std::string observer;
    long long number = 0;
    Run run{};
    std::array<int, kLevelCount> lineOf{}; // the row that gave each level; 0: none yet
    int excluded = 0;
};

// One row per picture shown: a run is the consecutive rows of one observer and one "run"; a level
// without a row is not answered, as is one with an empty response.
std::optional<ParseError> readPictureRows(CsvReader& reader, const Record& header,
                                          int& repeatedHeaders, ObserverColumn& observer,
                                          const CsvOptions& options, const RunSink& sink) {
    const std::size_t runColumn = *columnOf(header, "run");
    const std::size_t levelColumn = *columnOf(header, "level");
    const std::size_t responseColumn = *columnOf(header, "response");
    std::size_t interrupted = 0;
    if (options.excludeInterrupted) {
        if (auto error = requireColumn(header, "interrupted", kExclude, interrupted)) {
            return error;
        }
    }
    std::optional<PictureRun> current;
    // Hands over the gathered run, if there is one. It runs when a row of another run arrives and
    // once more after the last row, which has no successor to close its run.
    const auto finish = [&] {
        if (current) {
            sink(current->observer, current->run, current->excluded);
        }
    };
    auto failure = forEachRow(
        reader, header, repeatedHeaders, [&](const Record& record) -> std::optional<ParseError> {
            const Field& levelField = record[levelColumn];
            const std::string_view levelText = trimmed(levelField.value);
            if (levelText.empty()) {
                return std::nullopt; // another kind of trial
            }
            std::string name;
            if (auto error = observer.nameOf(record, name)) {
                return error;
            }
            const Field& runField = record[runColumn];
            const std::string_view runText = trimmed(runField.value);
            long long number = 0;
            // from_chars takes neither leading blanks nor a plus sign and stops at the first
            // character that does not fit, so the end is compared too: "3a" and "1.0" are refused.
            // An empty field and a number too large for the type come back as errors.
            if (const auto [end, failed] =
                    std::from_chars(runText.data(), runText.data() + runText.size(), number);
                failed != std::errc() || end != runText.data() + runText.size()) {
                return ParseError{runField.line, runField.column,
                                  "the run's number (a whole number) in column \"run\"",
                                  foundIn(runField)};
            }
            int value = -1;
            const auto [end, failed] =
                std::from_chars(levelText.data(), levelText.data() + levelText.size(), value);
            // The range and the multiple of 5 are checked before the division, so the index fits
            // the run: "5" and "05" both give index 1, 60 gives 12, and 7 is refused.
            if (failed != std::errc() || end != levelText.data() + levelText.size() || value < 0 ||
                value > experiment::kLevels.back().stimulusLevel || value % 5 != 0) {
                return ParseError{levelField.line, levelField.column,
                                  "a level in column \"level\" (0, 5, 10, ... 60)",
                                  quoted(levelText)};
            }
            const auto k = static_cast<std::size_t>(value / 5);
            const Field& responseField = record[responseColumn];
            const std::string_view response = trimmed(responseField.value);
            if (response != "Y" && response != "N" && !response.empty()) {
                return ParseError{responseField.line, responseField.column,
                                  "a response in column \"response\": Y, N, or nothing for a "
                                  "picture passed over",
                                  quoted(response)};
            }
            bool flagged = false;
            if (options.excludeInterrupted) {
                const Field& flagField = record[interrupted];
                const auto flag = booleanOf(trimmed(flagField.value));
                if (!flag) {
                    return ParseError{flagField.line, flagField.column,
                                      "true or false in column \"interrupted\"",
                                      foundIn(flagField)};
                }
                flagged = *flag;
            }
            // Only neighbouring rows are compared, so the numbers 1, 2, 1 for one observer give
            // three runs. Skipped rows never get here, so a blank line or another kind of trial
            // between two pictures does not split their run.
            if (!current || current->observer != name || current->number != number) {
                finish();
                current = PictureRun{name, number, {}, {}, 0};
                // Levels that get no row, an empty response or a flag keep this value, so it has
                // to be set before the first row is stored.
                current->run.fill(Answer::PassedOver);
            }
            // Lines count from 1, so 0 can stand for a level not yet seen. The line is recorded
            // for flagged and empty rows too, so a second row for the same level is refused
            // whatever the first one held.
            if (const int before = current->lineOf[k]; before != 0) {
                return ParseError{levelField.line, levelField.column, "each level once in a run",
                                  "level " + std::string(experiment::kLevels[k].label) +
                                      " again in run " + std::string(runText) + ", as at line " +
                                      std::to_string(before)};
            }
            current->lineOf[k] = levelField.line;
            // The flag comes before the response: a flagged picture answered Y stays passed over
            // and is counted as excluded.
            if (flagged) {
                ++current->excluded;
            } else if (!response.empty()) {
                current->run[k] = response == "Y" ? Answer::Yes : Answer::No;
            }
            return std::nullopt;
        });
    // After an error the run still being gathered is dropped, since its remaining rows were not
    // read.
    if (!failure) {
        finish();
    }
    return failure;
}

} // namespace

std::optional<CsvForm> csvFormOf(std::string_view line) {
    CsvReader reader(line, 1);
    Record header;
    // A line that breaks the CSV rules, such as one with an unclosed quote, is simply no header
    // here, so the error's text is dropped.
    if (reader.next(header)) {
        return std::nullopt;
    }
    return formOf(header);
}

std::optional<ParseError> readJsPsychCsv(std::string_view text, CsvForm form,
                                         const std::string& source, const CsvOptions& options,
                                         const RunSink& sink, int& repeatedHeaders) {
    const int headerLine = skipPreamble(text);
    CsvReader reader(text, headerLine);
    Record header;
    if (auto error = reader.next(header)) {
        return error;
    }
    // A header whose quotes run over lines is not the line its form was told from.
    if (formOf(header) != form) {
        return ParseError{headerLine, 1, "the header on one line", "a header over several"};
    }
    ObserverColumn observer(source, options.by);
    if (auto error = observer.find(header)) {
        return error;
    }
    return form == CsvForm::Runs
               ? readRunRows(reader, header, repeatedHeaders, observer, options, sink)
               : readPictureRows(reader, header, repeatedHeaders, observer, options, sink);
}

} // namespace tintmeter::threshold
