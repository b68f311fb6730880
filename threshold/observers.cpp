/*
 * Turns the text of each source into runs grouped by observer name. parseObservers drops a byte
 * order mark, refuses encodings it can't read, then lets the first line that is neither blank nor
 * a comment choose the reader: jsPsych's CSV, labelled lines or plain lines. All three readers put
 * their runs into one Collector, so a name met in several places gathers them in one entry. The
 * first error ends the whole parse and clears the observers, so a caller gets every source or
 * none.
 */
#include "threshold/observers.h"

#include "threshold/jspsych_csv.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tintmeter::threshold {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Three bytes in UTF-8, so whoever cuts a line at it needs its length as well as its place.
constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A"; // ：

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isComment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// The lines of a text, each with its number, line breaks \n or \r\n.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    // Blank lines and comments are counted too, since visit sees them all, so the numbers in
    // messages match those of a text editor.
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a further \n, end is npos: substr takes the rest and the next statement empties
        // text, which ends the loop. A text ending in a line break gives no extra empty line.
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

// The result is a view into text, not a copy; separatorError relies on that to work out where the
// line starts. It is empty when the text has nothing but blank lines and comments.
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
    // npos is the largest size, so a colon that is absent loses the comparison. "Ann：NY" has full
    // = 3 and half = npos and gives {3, 3}; with neither colon the two are equal and the return
    // below gives {npos, 0}.
    if (full < half) {
        return {full, kFullWidthColon.size()};
    }
    return {half, half == std::string_view::npos ? 0 : 1};
}

// Collects runs by observer name, in the order names first appear.
class Collector {
public:
    explicit Collector(ParsedObservers& parsed) : parsed_(parsed) {}

    // The reference holds only until the next new name, whose push_back may move the observers.
    // For the same reason index_ keeps positions rather than pointers.
    Observer& observer(const std::string& name) {
        // The size is read before the push_back below, so it is the position the new entry will
        // get. Nothing else may add or remove observers while the Collector is in use, or the
        // positions go wrong.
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

// The visitor can only say whether to go on, so the error leaves through the variable outside it.
// Runs of the lines before a faulty one are already in the collector; parseObservers throws them
// away.
std::optional<ParseError> readLabelled(std::string_view text, Collector& collector) {
    std::optional<ParseError> error;
    forEachLine(text, [&](std::string_view line, int number) {
        if (isBlankLine(line) || isComment(line)) {
            return true;
        }
        // The first colon ends the name, so a name can't hold one, and a later colon is left to
        // parseRun as part of the answers.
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
        // This needs name to be a view into line. For "  Ann: NY" the difference is 2 bytes, and
        // the name is reported at column 3.
        const auto nameAt = static_cast<std::size_t>(name.data() - line.data());
        if ((error = checkName(name, number, characterCount(line.substr(0, nameAt)) + 1))) {
            return false;
        }
        const std::string_view answers = line.substr(colon + colonBytes);
        // Columns count characters from 1 while offsets count bytes, so a full-width colon moves
        // the column by one and the offset by three. After "Ann:" the answers start at column 5.
        const int firstColumn = characterCount(line.substr(0, colon + colonBytes)) + 1;
        Run run{};
        if ((error = parseRun(answers, number, firstColumn, run))) {
            return false;
        }
        // The name is entered only once its run has been read, so a faulty line creates no
        // observer without runs.
        collector.observer(std::string(name)).runs.push_back(run);
        return true;
    });
    return error;
}

// The line and column of the byte at offset in text.
ParseError errorAt(std::string_view text, std::size_t offset, std::string expected,
                   std::string found) {
    const std::string_view before = text.substr(0, offset);
    const auto lineStart = before.rfind('\n');
    const std::string_view start =
        lineStart == std::string_view::npos ? before : before.substr(lineStart + 1);
    return ParseError{static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1,
                      characterCount(start) + 1, std::move(expected), std::move(found)};
}

// Text saved in UTF-16, or with the carriage returns alone that old Mac OS ended lines with,
// would fail at a character that looks like nothing wrong: say what the file is instead.
std::optional<ParseError> encodingError(std::string_view text) {
    const std::string utf8 = "UTF-8 text";
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return ParseError{1, 1, utf8, "UTF-16 (its byte order mark); save it as UTF-8"};
    }
    // UTF-16 of Latin text without a mark: every other byte NUL.
    const std::string_view head = text.substr(0, 64);
    // More than a quarter of the first 64 bytes is enough: such text has about 32 NULs there, and
    // 128 > 64, while a stray one gives 4 and passes. An empty text compares 0 with 0 and passes
    // too.
    if (std::count(head.begin(), head.end(), '\0') * 4 > static_cast<long>(head.size())) {
        return ParseError{1, 1, utf8,
                          "UTF-16 (a NUL byte beside every character); save it as UTF-8"};
    }
    // A CR before another CR is passed over because the next turn judges that one, and a CR as the
    // last byte ends no line wrongly.
    for (auto at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] != '\n' && text[at + 1] != '\r') {
            return errorAt(text, at, "a line break of LF or CR LF",
                           "a carriage return (CR) alone, as old Mac OS ended lines; save it with "
                           "LF or CR LF line breaks");
        }
    }
    return std::nullopt;
}

// A spreadsheet saves CSV with semicolons where the comma is the decimal sign, or tabs: a header
// that would be jsPsych's with commas.
std::optional<ParseError> separatorError(std::string_view text, std::string_view first) {
    for (const auto& [separator, name] :
         {std::pair{';', "a semicolon"}, std::pair{'\t', "a tab"}}) {
        const auto at = first.find(separator);
        if (at == std::string_view::npos) {
            continue;
        }
        // Only a trial copy: if the header is still not jsPsych's with commas, the separator is
        // ordinary text and the source goes on to the other forms.
        std::string commas(first);
        std::replace(commas.begin(), commas.end(), separator, ',');
        if (csvFormOf(commas)) {
            // first is a view into text, so the difference of the pointers is the header's offset,
            // and comment lines above it count in the reported line.
            return errorAt(text, static_cast<std::size_t>(first.data() - text.data()) + at,
                           "a comma between the columns of jsPsych's CSV",
                           std::string(name) + ", the file's separator; save it with commas");
        }
    }
    return std::nullopt;
}

} // namespace

std::string sourceName(std::string_view path) {
    // The directory goes first, so that a dot in its name is not taken for the extension's:
    // "v1.2/ann" gives "ann".
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    const auto dot = path.rfind('.');
    // Only the last extension goes, "ann.v2.csv" giving "ann.v2", and a name whose only dot comes
    // first, such as ".ann", stays whole rather than becoming empty.
    if (dot != std::string_view::npos && dot > 0) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

ParsedObservers parseObservers(std::span<const Source> sources,
                               const std::optional<std::string>& byColumn,
                               bool excludeInterrupted) {
    ParsedObservers parsed;
    Collector collector(parsed);
    std::map<std::string, std::string> plainFiles; // observer name -> the file that gave it
    const auto failed = [&](const std::string& source, const ParseError& error) {
        parsed.observers.clear();
        parsed.error =
            ObserversError{source + ": " + error.message() + "; nothing fitted", error.line};
        return parsed;
    };
    const CsvOptions csv{byColumn, excludeInterrupted};
    // Set to 0 rather than left empty, so that "none passed over" differs from "not asked for".
    if (excludeInterrupted) {
        parsed.excluded = 0;
    }
    const RunSink sink = [&](const std::string& name, const Run& run, int excluded) {
        collector.observer(name).runs.push_back(run);
        if (parsed.excluded) {
            *parsed.excluded += excluded;
        }
    };
    // Plain files given twice are refused as two of one name; a labelled file or a CSV, read
    // twice, would count every run twice instead.
    std::map<std::string_view, std::string> read; // a labelled or CSV source's text -> its name
    // Compares whole contents, after the byte order mark is gone, so copies under different names
    // are caught. The keys are views into the sources' texts. On true the error is already set and
    // the caller returns at once.
    const auto readBefore = [&](const Source& source, std::string_view text) {
        const auto [it, added] = read.try_emplace(text, source.name);
        if (added) {
            return false;
        }
        parsed.observers.clear();
        parsed.error =
            ObserversError{source.name + ": " +
                               (it->second == source.name ? std::string("given twice")
                                                          : "the same contents as " + it->second) +
                               "; read twice, its runs would count twice: give it once",
                           0};
        return true;
    };
    // Outlives the loop because the error after it is worded by the form of the last source.
    std::optional<CsvForm> lastForm;
    for (const Source& source : sources) {
        std::string_view text = source.text;
        // Before everything else, or the mark would become part of the first column's or
        // observer's name.
        if (text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        if (auto error = encodingError(text)) {
            return failed(source.name, *error);
        }
        const std::string_view first = firstMeaningfulLine(text);
        lastForm = csvFormOf(first);
        if (lastForm) {
            parsed.plainLines = false;
            if (readBefore(source, text)) {
                return parsed;
            }
            if (auto error = readJsPsychCsv(text, *lastForm, sourceName(source.name), csv, sink,
                                            parsed.repeatedHeaders)) {
                return failed(source.name, *error);
            }
            continue;
        }
        // Asked before the labelled and plain forms, which would complain about the header's
        // characters instead of its separator.
        if (auto error = separatorError(text, first)) {
            return failed(source.name, *error);
        }
        // Only jsPsych's CSV has columns for these to name.
        const std::string notCsv =
            ", and this has no header with a column \"answers\", nor with the columns \"run\", "
            "\"level\" and \"response\"; nothing fitted";
        if (byColumn || excludeInterrupted) {
            parsed.observers.clear();
            parsed.error = ObserversError{
                source.name + ": " +
                    (byColumn ? "--by " + *byColumn + " names a column of jsPsych's CSV"
                              : std::string("--exclude-interrupted reads the column "
                                            "\"interrupted\" of jsPsych's CSV")) +
                    notCsv,
                0};
            return parsed;
        }
        // The first line decides for the whole source: readLabelled refuses any later run line
        // without a colon.
        if (findColon(first).first != std::string_view::npos) {
            parsed.plainLines = false;
            if (readBefore(source, text)) {
                return parsed;
            }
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
        // Two plain files such as a/ann.txt and b/ann.txt would both be "ann", and nothing in them
        // tells whether that is one person, so the second is refused.
        const auto [it, added] = plainFiles.try_emplace(name, source.name);
        if (!added) {
            parsed.observers.clear();
            parsed.error =
                ObserversError{source.name + ": names observer \"" + name + "\", as " + it->second +
                                   " does; rename one, or label their lines",
                               0};
            return parsed;
        }
        // Moved, not copied: for a file of a million runs the copy was as large as the runs.
        auto& observer = collector.observer(name).runs;
        // Not empty when an earlier labelled or CSV source named the same observer; these runs
        // then follow those.
        if (observer.empty()) {
            observer = std::move(runs.runs);
        } else {
            observer.insert(observer.end(), runs.runs.begin(), runs.runs.end());
        }
    }
    // Labelled and plain sources add an observer or fail, so only CSV sources without a single run
    // lead here. The last of them is named. No sources at all is no error.
    if (parsed.observers.empty() && !sources.empty()) {
        return failed(sources.back().name,
                      ParseError{1, 1,
                                 lastForm == CsvForm::Pictures
                                     ? "a row of a picture shown, with its level in column "
                                       "\"level\""
                                     : "a row with a run in its column \"answers\"",
                                 "none"});
    }
    return parsed;
}

} // namespace tintmeter::threshold
