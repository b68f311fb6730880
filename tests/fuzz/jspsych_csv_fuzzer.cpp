// libFuzzer target for the CSV jsPsych writes from the plugin, a row per run or a row per
// picture, read through parseObservers as the tool reads a FILE, under each of the options that
// reach the CSV reader: --by subject or not, --exclude-interrupted or not. Beyond checkParsed:
// without --by every run is the file's one observer; --exclude-interrupted counts no more than
// the answers it made passed over, and changes nothing else: the same file read without it
// gives the same observers and runs, each answer the same or now passed over.
#include "observers_fuzz.h"

#include <optional>
#include <string>

namespace {

namespace threshold = tintmeter::threshold;
using tintmeter::fuzz::broken;

void checkExcluded(const threshold::ParsedObservers& all, const threshold::ParsedObservers& kept) {
    if (all.error || kept.error) {
        return; // --exclude-interrupted reads columns a file need not have
    }
    if (!kept.excluded || *kept.excluded < 0 ||
        std::size_t(*kept.excluded) > tintmeter::fuzz::passedOverCount(kept)) {
        broken("what is excluded is passed over");
    }
    if (all.observers.size() != kept.observers.size()) {
        broken("excluding changes no observer");
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < all.observers.size(); ++i) {
        const auto& before = all.observers[i];
        const auto& after = kept.observers[i];
        if (before.name != after.name || before.runs.size() != after.runs.size()) {
            broken("excluding changes no observer's runs");
        }
        for (std::size_t r = 0; r < before.runs.size(); ++r) {
            for (std::size_t k = 0; k < threshold::kLevelCount; ++k) {
                if (before.runs[r][k] != after.runs[r][k]) {
                    if (after.runs[r][k] != threshold::Answer::PassedOver) {
                        broken("excluding only passes answers over");
                    }
                    ++changed;
                }
            }
        }
    }
    if (changed > std::size_t(*kept.excluded)) {
        broken("every answer excluded is counted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tintmeter::fuzz::textOf(data, size);
    const threshold::Source sources[] = {{"results/session 4.csv", text}};
    const tintmeter::fuzz::Lines lines = tintmeter::fuzz::linesOf(text);
    const bool csv = threshold::csvFormOf(lines.first).has_value();
    for (const std::optional<std::string>& by : {std::optional<std::string>(),
                                                 std::optional<std::string>("subject")}) {
        const threshold::ParsedObservers all = threshold::parseObservers(sources, by, false);
        const threshold::ParsedObservers kept = threshold::parseObservers(sources, by, true);
        tintmeter::fuzz::checkParsed(all, lines.count);
        tintmeter::fuzz::checkParsed(kept, lines.count);
        if (all.excluded) {
            broken("nothing is excluded unless asked");
        }
        if (!by && csv && !all.error &&
            (all.observers.size() != 1 || all.observers[0].name != "session 4")) {
            broken("without --by, the CSV's runs are the file's observer");
        }
        checkExcluded(all, kept);
    }
    return 0;
}
