#include "threshold/run.h"

#include "threshold/group.h"

namespace tintmeter::threshold {

Outcome run(std::span<const Source> sources, const Options& options, int threads) {
    Outcome outcome;
    const ParsedObservers parsed = parseObservers(sources, options.by, options.excludeInterrupted);
    if (parsed.error) {
        outcome.status = kInputError;
        outcome.message = parsed.error->message;
        outcome.errorLine = parsed.error->line;
        return outcome;
    }
    // One observer in plain lines is the input the tool has always read: its report stays.
    if (parsed.plainLines && parsed.observers.size() == 1) {
        const ObserverResult result{
            parsed.observers[0].name,
            analyse(parsed.observers[0].runs, options.fit, options.bootstrap)};
        outcome.output = options.table ? table({result}, *options.table) : report(result.analysis);
        outcome.figure = plot::layOut(result.analysis);
        outcome.subject = result.name;
        if (!result.included()) {
            outcome.status = kNoThreshold;
            outcome.message = "no threshold: " + verdictText(result.analysis);
        }
        return outcome;
    }
    GroupAnalysis group = analyseGroup(parsed.observers, options.fit, options.bootstrap, threads,
                                       options.model);
    group.excluded = parsed.excluded;
    group.repeatedHeaders = parsed.repeatedHeaders;
    outcome.output = options.table ? table(group.observers, *options.table, group.mixed)
                                   : groupReport(group);
    outcome.figure = plot::layOutGroup(group);
    outcome.subject = std::to_string(group.observers.size()) + "-observers";
    if (!group.summary) {
        outcome.status = kNoThreshold;
        outcome.message = "no threshold: no observer's answers place one";
    }
    return outcome;
}

} // namespace tintmeter::threshold
