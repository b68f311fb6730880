// libFuzzer target for labelled lines ("NAME: NNNNNNYNYYYYY"), many observers in one file or
// paste, read through parseObservers as the tool reads its FILEs with no options. A NUL byte
// splits the input into files, so runs of one name from several files merge as they do when an
// experimenter gives the tool a file from each machine. Beyond checkParsed: when every file is
// labelled, each line that is not blank or a comment is one run, and each name is what stood
// before its colon, trimmed.
#include "observers_fuzz.h"

#include <string>

namespace {

namespace threshold = tintmeter::threshold;
using tintmeter::fuzz::broken;

bool labelled(std::string_view first) {
    return !threshold::csvFormOf(first) && tintmeter::fuzz::hasColon(first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = tintmeter::fuzz::textOf(data, size);
    std::vector<std::string> names;
    std::vector<std::string_view> texts;
    for (;;) {
        const auto nul = input.find('\0');
        texts.push_back(input.substr(0, nul));
        names.push_back("machine " + std::to_string(texts.size()) + ".txt");
        if (nul == std::string_view::npos || texts.size() == 8) {
            break;
        }
        input.remove_prefix(nul + 1);
    }
    std::vector<threshold::Source> sources;
    int maxLine = 0;
    bool allLabelled = true;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sources.push_back({names[i], texts[i]});
        const tintmeter::fuzz::Lines lines = tintmeter::fuzz::linesOf(texts[i]);
        maxLine = std::max(maxLine, lines.count);
        allLabelled = allLabelled && labelled(lines.first);
        runs += lines.meaningful;
    }

    const threshold::ParsedObservers parsed = threshold::parseObservers(sources, std::nullopt);
    tintmeter::fuzz::checkParsed(parsed, maxLine);
    if (parsed.error || !allLabelled) {
        return 0;
    }
    if (parsed.plainLines) {
        broken("labelled lines are not plain lines");
    }
    if (tintmeter::fuzz::runCount(parsed) != runs) {
        broken("each labelled line is one run");
    }
    for (const auto& observer : parsed.observers) {
        const std::string_view name = observer.name;
        if (name.empty() || name != threshold::trimmed(name) ||
            tintmeter::fuzz::hasColon(name)) {
            broken("a name is what stood before the first colon, trimmed");
        }
    }
    return 0;
}
