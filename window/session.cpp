#include "window/session.h"

namespace tintmeter::window {

void RecordedForm::setCell(int column, int row, std::string_view text) {
    if (column >= 0 && static_cast<std::size_t>(column) < kGridColumns && row >= 0 &&
        static_cast<std::size_t>(row) < kGridRows) {
        cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    face_.setCell(column, row, text);
}

std::string_view RecordedForm::cell(int column, int row) const {
    return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

std::string RecordedForm::answersLine() const {
    std::string line;
    const auto& answers = cells_[experiment::kResponseRow];
    for (std::size_t column = 1; column < answers.size(); ++column) {
        line += answers[column].empty() ? std::string_view("-") : std::string_view(answers[column]);
    }
    return line;
}

namespace {

// The length of the UTF-8 sequence of white space (Unicode's White_Space property) that starts
// `text` at `at`, or 0.
std::size_t spaceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned first = byte(0);
    if (first == ' ' || (first >= 0x09 && first <= 0x0d)) {
        return 1;
    }
    if (first == 0xc2 && (byte(1) == 0x85 || byte(1) == 0xa0)) {
        return 2; // NEXT LINE, NO-BREAK SPACE
    }
    if (first == 0xe1 && byte(1) == 0x9a && byte(2) == 0x80) {
        return 3; // OGHAM SPACE MARK
    }
    if (first == 0xe2 && byte(1) == 0x80 &&
        (byte(2) <= 0x8a || byte(2) == 0xa8 || byte(2) == 0xa9 || byte(2) == 0xaf)) {
        return 3; // the typographic spaces, LINE and PARAGRAPH SEPARATOR, NARROW NO-BREAK SPACE
    }
    if (first == 0xe2 && byte(1) == 0x81 && byte(2) == 0x9f) {
        return 3; // MEDIUM MATHEMATICAL SPACE
    }
    if (first == 0xe3 && byte(1) == 0x80 && byte(2) == 0x80) {
        return 3; // IDEOGRAPHIC SPACE, as a Japanese keyboard types it
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (const std::size_t n = spaceAt(text, 0)) {
        text.remove_prefix(n);
    }
    // Byte by byte is safe: no white space sequence starts with a continuation byte.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t n = spaceAt(text, at)) {
            at += n;
        } else {
            kept = ++at;
        }
    }
    return text.substr(0, kept);
}

} // namespace

std::optional<std::string> observerName(std::string_view given) {
    const std::string_view name = trimmed(given);
    const bool usable = !name.empty() && name.find_first_of(":\r\n") == std::string_view::npos &&
                        name.find("\xef\xbc\x9a") == std::string_view::npos && // U+FF1A
                        name.front() != '#';
    return usable ? std::optional<std::string>(name) : std::nullopt;
}

void SessionRecord::nextRun(std::string answersLine) {
    if (!observer_.empty()) {
        runs_.push_back(std::move(answersLine));
    }
}

std::string SessionRecord::copiedText(std::string_view answersLine) const {
    if (observer_.empty()) {
        return std::string(answersLine) + '\n';
    }
    std::vector<std::string_view> runs(runs_.begin(), runs_.end());
    // The run in the grid counts once it has an answer; before any, the empty line says so.
    if (runs.empty() || answersLine.find_first_not_of('-') != std::string_view::npos) {
        runs.push_back(answersLine);
    }
    std::string text;
    for (std::string_view run : runs) {
        text.append(observer_).append(": ").append(run).append("\n");
    }
    return text;
}

} // namespace tintmeter::window
