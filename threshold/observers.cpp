#include "threshold/observers.h"

#include "threshold/jspsych_csv.h"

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
                               const std::optional<std::string>& byColumn,
                               bool excludeInterrupted) {
    ParsedObservers parsed;
    Collector collector(parsed);
    std::map<std::string, std::string> plainFiles; // observer name -> the file that gave it
    const auto failed = [&](const std::string& source, const ParseError& error) {
        parsed.observers.clear();
        parsed.error = ObserversError{source + ": " + error.message() + "; nothing fitted",
                                      error.line};
        return parsed;
    };
    const CsvOptions csv{byColumn, excludeInterrupted};
    if (excludeInterrupted) {
        parsed.excluded = 0;
    }
    const RunSink sink = [&](const std::string& name, const Run& run, int excluded) {
        collector.observer(name).runs.push_back(run);
        if (parsed.excluded) {
            *parsed.excluded += excluded;
        }
    };
    std::optional<CsvForm> lastForm;
    for (const Source& source : sources) {
        std::string_view text = source.text;
        if (text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        const std::string_view first = firstMeaningfulLine(text);
        lastForm = csvFormOf(first);
        if (lastForm) {
            parsed.plainLines = false;
            if (auto error = readJsPsychCsv(text, *lastForm, sourceName(source.name), csv, sink)) {
                return failed(source.name, *error);
            }
            continue;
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
