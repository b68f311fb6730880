// libFuzzer target for the answers of one observer as the experimenter types them off the grid,
// a file of plain lines read through parseObservers as the tool reads a FILE with no options.
// Beyond checkParsed: a file that is neither CSV nor labelled, when the tool reads it, reads as
// parseRuns reads it, one observer named after the file, its runs in the file's order.
#include "observers_fuzz.h"

namespace {

namespace threshold = tintmeter::threshold;
using tintmeter::fuzz::broken;

bool isPlainLines(std::string_view text) {
    const std::string_view first = tintmeter::fuzz::linesOf(text).first;
    return !threshold::csvFormOf(first) && !tintmeter::fuzz::hasColon(first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = tintmeter::fuzz::textOf(data, size);
    const threshold::Source sources[] = {{"dir/observer 1.txt", text}};
    const threshold::ParsedObservers parsed = threshold::parseObservers(sources, std::nullopt);
    tintmeter::fuzz::checkParsed(parsed, tintmeter::fuzz::linesOf(text).count);
    if (parsed.excluded) {
        broken("nothing is excluded unless asked");
    }

    if (text.starts_with(tintmeter::fuzz::kByteOrderMark)) {
        text.remove_prefix(tintmeter::fuzz::kByteOrderMark.size());
    }
    if (!isPlainLines(text)) {
        return 0;
    }
    // The tool may refuse a file as a whole (its encoding, its line breaks) before reading its
    // runs; it never reads runs the reader refuses, nor others than the reader's.
    const threshold::ParsedRuns runs = threshold::parseRuns(text);
    if (runs.error && !parsed.error) {
        broken("plain lines the reader refuses, the tool refuses");
    }
    if (parsed.error) {
        return 0;
    }
    if (!parsed.plainLines || parsed.observers.size() != 1 ||
        parsed.observers[0].name != "observer 1" || parsed.observers[0].runs != runs.runs) {
        broken("plain lines are one observer, named after the file, with the reader's runs");
    }
    return 0;
}
