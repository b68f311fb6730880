// From parsed runs to what the tool reports: the counts per level, the fit, its bootstrap, and
// in words why no threshold can be given when the answers cannot place one. No Qt in here.
#pragma once

#include "threshold/bootstrap.h"

#include <optional>
#include <string>

namespace tintmeter::threshold {

enum class Verdict {
    Placed,        // a threshold inside the levels, with its interval
    NoAnswers,     // every answer passed over
    OneLevel,      // answers at one level only: no curve goes through one point
    AllYes,        // the threshold lies below the lowest level
    AllNo,         // ... above the highest
    Step,          // all N up to one level, all Y from the next: between them, but where?
    NotRising,     // the proportion of Y does not grow with the level
    OutsideLevels, // the fitted 50 % point lies below 00 or above 60
};

struct Analysis {
    Counts counts{};
    int runs = 0;
    int passedOver = 0;
    FitOptions fitOptions;
    BootstrapOptions bootstrapOptions;
    Verdict verdict = Verdict::Placed;
    std::optional<Fit> fit;             // whenever a curve could be fitted
    std::optional<Bootstrap> bootstrap; // only with a placed threshold
    std::size_t stepFrom = 0;           // for Verdict::Step: the last all-N level's index ...
    std::size_t stepTo = 0;             // ... and the first all-Y one's
};

Analysis analyse(const std::vector<Run>& runs, const FitOptions& fitOptions,
                 const BootstrapOptions& bootstrapOptions);

// All of analyse() but the bootstrap, from counts: whether and where they place a threshold, as
// a plan's simulated studies are judged. runs and passedOver are left at 0.
Analysis analyseCounts(const Counts& counts, const FitOptions& fitOptions);

// Why there is no threshold, in one sentence; empty for Verdict::Placed.
std::string verdictText(const Analysis& analysis);

// printf into a string, for the report's lines (at most 255 bytes).
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The plain table the tool prints: counts per level, then the fit as far as there is one.
std::string report(const Analysis& analysis);

} // namespace tintmeter::threshold
