/*
 * Takes one of two paths after parsing: a single observer in plain lines goes through analyse, any
 * other input through analyseGroup, and either path can append a plan to its text. Output, figure
 * and subject are filled before the threshold verdict sets the status, so a run that places no
 * threshold still returns its full report beside kNoThreshold. Only a parse error returns without
 * output.
 */
#include "threshold/run.h"

#include "threshold/group.h"
#include "threshold/plan.h"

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
        if (options.plan) {
            // planObserver gets the dereferenced fit, so included() has to hold before this call.
            if (result.included()) {
                const Plan plan = planObserver(*result.analysis.fit, options.fit,
                                               {.seed = options.bootstrap.seed, .threads = threads});
                outcome.output += "\n" + planReport(plan);
                // The plan's text is added after the report or table, but its figure replaces the
                // one laid out above.
                outcome.figure = plot::layOutPlan(plan);
            } else {
                outcome.output += "\nno plan: it simulates from the fitted curve, and these "
                                  "answers place none\n";
            }
        }
        if (!result.included()) {
            outcome.status = kNoThreshold;
            outcome.message = "no threshold: " + verdictText(result.analysis);
        }
        return outcome;
    }
    // A class's plan simulates from the mixed model, so asking for one asks for the model.
    const GroupModel model =
        options.plan && options.model == GroupModel::Auto ? GroupModel::Mixed : options.model;
    // Only Auto gives way to Mixed here; an explicit Summary stands even with a plan, and the plan
    // branch below then explains why there is none.
    GroupAnalysis group =
        analyseGroup(parsed.observers, options.fit, options.bootstrap, threads, model);
    // These two come from parsing and analyseGroup is not given them, so they must be set before
    // groupReport and layOutGroup receive the group.
    group.excluded = parsed.excluded;
    group.repeatedHeaders = parsed.repeatedHeaders;
    outcome.output = options.table ? table(group.observers, *options.table, group.mixed)
                                   : groupReport(group);
    outcome.figure = plot::layOutGroup(group);
    // Twelve observers in the group give "12-observers".
    outcome.subject = std::to_string(group.observers.size()) + "-observers";
    if (options.plan) {
        if (group.mixed) {
            const Plan plan =
                planClass(*group.mixed, {.seed = options.bootstrap.seed, .threads = threads});
            outcome.output += "\n" + planReport(plan);
            outcome.figure = plot::layOutPlan(plan);
        } else {
            outcome.output += options.model == GroupModel::Summary
                                  ? "\nno plan: a class's plan simulates from the mixed model, "
                                    "which --model summary leaves out\n"
                                  : "\nno plan: a class's plan simulates from the mixed model, "
                                    "which needs two or more observers who place a threshold\n";
        }
    }
    // An empty summary changes only the status and message; the report and figure above stay.
    if (!group.summary) {
        outcome.status = kNoThreshold;
        outcome.message = "no threshold: no observer's answers place one";
    }
    return outcome;
}

} // namespace tintmeter::threshold
