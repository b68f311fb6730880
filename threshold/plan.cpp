#include "threshold/plan.h"

#include "threshold/analysis.h"
#include "threshold/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tintmeter::threshold {

namespace {

// The standard normal's 97.5th percentile.
constexpr double kNormal975 = 1.959963984540054;

const double kLowestLevel = experiment::kLevels.front().stimulusLevel;
const double kHighestLevel = experiment::kLevels.back().stimulusLevel;

// SplitMix64's finaliser: neighbouring inputs (study 7 and study 8) give unrelated seeds, which
// the Mersenne Twister, seeded with one number, needs to start its streams apart.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// By the design rather than its place in the grid, so a design's figure is the same in any grid.
std::uint64_t studySeed(std::uint64_t seed, int observers, int runs, int study) {
    std::uint64_t s = mix(seed);
    s = mix(s ^ static_cast<std::uint64_t>(observers));
    s = mix(s ^ static_cast<std::uint64_t>(runs));
    return mix(s ^ static_cast<std::uint64_t>(study));
}

std::vector<int> validGrid(const std::vector<int>& asked, const std::vector<int>& standard) {
    return asked.empty() ? standard : asked;
}

// Fills plan.cells from study(cell, generator), which gives a study's threshold or none: every
// study on its own generator, in a slot of its own, so the threads only decide the order.
template <typename Study>
void simulateStudies(Plan& plan, const PlanOptions& options, int fewestObservers, Study study) {
    const int studies = std::max(0, options.studies);
    for (int observers : plan.observers) {
        for (int runs : plan.runs) {
            const bool possible = observers >= fewestObservers && runs >= 1;
            plan.cells.push_back({observers, runs, possible ? studies : 0, 0, std::nullopt});
        }
    }
    const std::size_t perCell = static_cast<std::size_t>(studies);
    const std::size_t total = plan.cells.size() * perCell;
    std::vector<std::optional<double>> thresholds(total);
    forEachIndex(total, options.threads, [&](std::size_t i) {
        // The grid grows row by row and column by column: from its end, the largest designs
        // start first and no thread is left with one of them after the rest are done.
        const std::size_t slot = total - 1 - i;
        const PlanCell& cell = plan.cells[slot / perCell];
        if (cell.studies == 0) {
            return;
        }
        const int index = static_cast<int>(slot % perCell);
        Generator generator(studySeed(options.seed, cell.observers, cell.runs, index));
        thresholds[slot] = study(cell, generator);
    });
    for (std::size_t c = 0; c < plan.cells.size(); ++c) {
        PlanCell& cell = plan.cells[c];
        std::vector<double> placed;
        for (int s = 0; s < cell.studies; ++s) {
            if (const auto& t = thresholds[c * perCell + static_cast<std::size_t>(s)]) {
                placed.push_back(*t);
            }
        }
        cell.unplaced = cell.studies - static_cast<int>(placed.size());
        if (placed.size() >= 2 && 2 * static_cast<int>(placed.size()) > cell.studies) {
            // Summed in the studies' order, on every platform alike.
            double sum = 0;
            for (double t : placed) {
                sum += t;
            }
            const double mean = sum / static_cast<double>(placed.size());
            double squares = 0;
            for (double t : placed) {
                squares += (t - mean) * (t - mean);
            }
            const double sd = std::sqrt(squares / static_cast<double>(placed.size() - 1));
            cell.width = 2 * kNormal975 * sd;
        }
    }
}

std::string percent(double share) {
    const double p = 100 * share;
    return p >= 1 ? format("%.0f %%", p) : format("%.2g %%", p);
}

std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string padRight(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string designText(const PlanCell& cell) {
    if (cell.observers == 1) {
        return format("%d runs", cell.runs);
    }
    return format("%d observers x %d runs each (%d runs in all)", cell.observers, cell.runs,
                  cell.observers * cell.runs);
}

} // namespace

Plan planObserver(const Fit& fit, const FitOptions& fitOptions, const PlanOptions& options) {
    Plan plan;
    plan.kind = PlanKind::Observer;
    plan.curve = fitOptions.curve;
    plan.observer = fit.parameters;
    if (!fitOptions.fitLapse) {
        plan.observer.lapse = 0;
    }
    plan.fitLapse = fitOptions.fitLapse;
    plan.slope = slopeAtThreshold(plan.curve, plan.observer);
    plan.studies = std::max(0, options.studies);
    plan.seed = options.seed;
    plan.observers = {1};
    plan.runs = validGrid(options.runs, kObserverPlanRuns);
    const FitOptions refit{plan.curve, plan.fitLapse};
    simulateStudies(plan, options, 1,
                    [&](const PlanCell& cell, Generator& generator) -> std::optional<double> {
                        // Judged as analyse() judges the answers, but for the bootstrap.
                        const Analysis a = analyseCounts(
                            simulate(everyLevel(cell.runs), plan.curve, plan.observer, generator),
                            refit);
                        if (a.verdict != Verdict::Placed) {
                            return std::nullopt;
                        }
                        return a.fit->parameters.threshold;
                    });
    return plan;
}

Plan planClass(const MixedFit& fit, const PlanOptions& options) {
    Plan plan;
    plan.kind = PlanKind::Class;
    plan.curve = fit.curve;
    plan.group = fit.parameters;
    const MixedParameters& g = plan.group;
    // From the parameters rather than the fit's own figures, which a MixedFit assembled by hand
    // (a stated model to plan from) would not have.
    plan.slope = slopeAtThreshold(plan.curve, {g.threshold, g.rate, 0});
    const Spread spread = spreadOf(g);
    plan.interceptSd = spread.interceptSd;
    plan.rateSd = spread.rateSd;
    plan.correlation = spread.correlation;
    plan.studies = std::max(0, options.studies);
    plan.seed = options.seed;
    plan.observers = validGrid(options.observers, kClassPlanObservers);
    plan.runs = validGrid(options.runs, kClassPlanRuns);
    // One thread each: the studies are what the threads share.
    const MixedOptions refit{plan.curve, false, 1};
    simulateStudies(plan, options, 2,
                    [&](const PlanCell& cell, Generator& generator) -> std::optional<double> {
                        const std::vector<ObserverCounts> designs(
                            static_cast<std::size_t>(cell.observers), everyLevel(cell.runs));
                        const std::vector<ObserverCounts> answers =
                            simulateClass(designs, plan.curve, plan.group, generator);
                        const MixedFit f = fitMixed(answers, refit);
                        // Outside the levels as for one observer: a group's threshold out there
                        // is no more placed than an observer's, and would sway the spread.
                        const double t = f.parameters.threshold;
                        if (!f.converged || !(t >= kLowestLevel && t <= kHighestLevel)) {
                            return std::nullopt;
                        }
                        return t;
                    });
    return plan;
}

std::optional<PlanCell> smallestWithin(const Plan& plan, double target) {
    std::optional<PlanCell> best;
    for (const PlanCell& cell : plan.cells) {
        if (!cell.width || *cell.width > target || cell.unplacedShare() > kPlanMostUnplaced) {
            continue;
        }
        const auto size = [](const PlanCell& c) {
            return std::make_pair(c.observers * c.runs, c.observers);
        };
        if (!best || size(cell) < size(*best)) {
            best = cell;
        }
    }
    return best;
}

std::string planReport(const Plan& plan) {
    std::string out = format("plan: %d simulated studies of each design, seed %llu, from ",
                             plan.studies, static_cast<unsigned long long>(plan.seed));
    if (plan.kind == PlanKind::Observer) {
        const Parameters& p = plan.observer;
        out += format("the fitted curve: %s, threshold %.1f, slope %.3f, ",
                      curveName(plan.curve), p.threshold, plan.slope);
        out += plan.fitLapse ? format("lapse rate %.3f, fitted again in each study\n", p.lapse)
                             : std::string("lapse rate fixed at 0\n");
        out += "width: of the 95 % interval of the observer's threshold, in levels, expected as "
               "2 x 1.96 standard deviations of the studies' estimates; every run answers each "
               "level once\n\n";
    } else {
        out += format("the fitted mixed model: %s, threshold %.1f, slope %.3f, between observers ",
                      curveName(plan.curve), plan.group.threshold, plan.slope);
        out += spreadText(plan.curve, {plan.interceptSd, plan.rateSd, plan.correlation}) + "\n";
        out += "width: of the 95 % interval of the group's threshold, in levels, expected as "
               "2 x 1.96 standard deviations of the studies' estimates; every run answers each "
               "level once\n\n";
    }

    // Each column: the widths right-aligned under the number of runs, a share of studies without
    // a threshold after them where there is one, so the widths stay one above the other.
    const std::size_t columns = plan.runs.size();
    std::vector<std::size_t> numberWidth(columns), shareWidth(columns, 0);
    const auto widthText = [](const PlanCell& cell) {
        return cell.width ? format("%.1f", *cell.width) : std::string("-");
    };
    const auto shareText = [](const PlanCell& cell) {
        return cell.unplaced > 0 ? " (" + percent(cell.unplacedShare()) + ")" : std::string();
    };
    bool anyUnplaced = false;
    for (std::size_t c = 0; c < columns; ++c) {
        numberWidth[c] = std::max<std::size_t>(5, std::to_string(plan.runs[c]).size());
        for (std::size_t r = 0; r < plan.observers.size(); ++r) {
            const PlanCell& cell = plan.cell(r, c);
            numberWidth[c] = std::max(numberWidth[c], widthText(cell).size());
            shareWidth[c] = std::max(shareWidth[c], shareText(cell).size());
            anyUnplaced = anyUnplaced || cell.unplaced > 0;
        }
    }
    const std::string rowHeading = "observers";
    out += std::string(rowHeading.size() + 2, ' ') + "runs per observer\n";
    out += rowHeading;
    for (std::size_t c = 0; c < columns; ++c) {
        out += "  " + padLeft(std::to_string(plan.runs[c]), numberWidth[c]) +
               std::string(shareWidth[c], ' ');
    }
    // No trailing blanks, here or on a row whose last column's share is absent.
    while (out.back() == ' ') {
        out.pop_back();
    }
    out += "\n";
    for (std::size_t r = 0; r < plan.observers.size(); ++r) {
        out += padLeft(std::to_string(plan.observers[r]), rowHeading.size());
        for (std::size_t c = 0; c < columns; ++c) {
            const PlanCell& cell = plan.cell(r, c);
            out += "  " + padLeft(widthText(cell), numberWidth[c]) +
                   padRight(shareText(cell), shareWidth[c]);
        }
        while (out.back() == ' ') {
            out.pop_back();
        }
        out += "\n";
    }
    if (anyUnplaced) {
        out += "(n %): the share of the design's studies that placed no threshold, left out of "
               "its width; -: half of them or more\n";
    }

    out += "\n";
    if (const std::optional<PlanCell> best = smallestWithin(plan)) {
        out += format("within %.0f levels (+/- %.0f): %s, the smallest design in the table that "
                      "gets there\n",
                      kPlanTargetWidth, kPlanTargetWidth / 2, designText(*best).c_str());
        return out;
    }
    const PlanCell* narrowest = nullptr;
    for (const PlanCell& cell : plan.cells) {
        if (cell.width && (!narrowest || *cell.width < *narrowest->width)) {
            narrowest = &cell;
        }
    }
    out += format("within %.0f levels (+/- %.0f): no design in the table gets there",
                  kPlanTargetWidth, kPlanTargetWidth / 2);
    out += narrowest ? format("; the narrowest, %s, gives %.1f\n", designText(*narrowest).c_str(),
                              *narrowest->width)
                     : std::string("\n");
    return out;
}

namespace plot {

namespace {

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGrid{221, 221, 221};
constexpr Colour kTarget{200, 40, 40};
constexpr Colour kWhite{255, 255, 255};
// One for each number of observers, told apart in grey print too: dark to light.
constexpr Colour kPalette[] = {{31, 94, 168}, {230, 120, 20}, {40, 150, 70},
                               {140, 70, 160}, {120, 120, 120}, {170, 40, 40}};

// Room on the right for each line's label.
constexpr double kLeft = 80, kRight = 670, kTop = 50, kBottom = 420;

std::string number(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// The finest step of 1, 2 or 5 times a power of ten that gives at most eight ticks up to top.
double tickStep(double top) {
    const double base = std::pow(10.0, std::floor(std::log10(top)) - 1);
    for (double factor : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        if (top / (base * factor) <= 8) {
            return base * factor;
        }
    }
    return base * 100;
}

} // namespace

Figure layOutPlan(const Plan& plan) {
    Figure figure{kWidth, kHeight, {}, {}, {}, {}};
    double highest = kPlanTargetWidth;
    for (const PlanCell& cell : plan.cells) {
        if (cell.width) {
            highest = std::max(highest, *cell.width);
        }
    }
    const double step = tickStep(highest * 1.05);
    const double top = step * std::ceil(highest * 1.05 / step);
    const auto yOf = [&](double width) { return kBottom - width / top * (kBottom - kTop); };

    // Runs on the logarithm's scale, half a step of the grid beyond its ends.
    double fewest = 1, most = 2;
    if (!plan.runs.empty()) {
        fewest = *std::min_element(plan.runs.begin(), plan.runs.end());
        most = *std::max_element(plan.runs.begin(), plan.runs.end());
    }
    fewest = std::max(fewest, 1.0);
    most = std::max(most, fewest * 2);
    const double steps = plan.runs.size() > 1 ? static_cast<double>(plan.runs.size() - 1) : 1.0;
    const double margin = (std::log(most) - std::log(fewest)) / (2 * steps);
    const double from = std::log(fewest) - margin, to = std::log(most) + margin;
    const auto xOf = [&](double runs) {
        return kLeft + (std::log(std::max(runs, 1.0)) - from) / (to - from) * (kRight - kLeft);
    };

    for (double w = 0; w <= top + 1e-9; w += step) {
        figure.lines.push_back(Line{kLeft, yOf(w), kRight, yOf(w), kGrid, 1, false});
        figure.texts.push_back(Text{kLeft - 8, yOf(w) + 5, number("%g", w), 14, Anchor::End, false});
    }
    for (int runs : plan.runs) {
        const double x = xOf(runs);
        figure.lines.push_back(Line{x, kBottom, x, kBottom + 6, kBlack, 1, false});
        figure.texts.push_back(Text{x, kBottom + 22, std::to_string(runs), 14, Anchor::Middle,
                                    false});
    }
    figure.lines.push_back(Line{kLeft, kTop, kLeft, kBottom, kBlack, 1, false});
    figure.lines.push_back(Line{kLeft, kBottom, kRight, kBottom, kBlack, 1, false});
    figure.texts.push_back(Text{(kLeft + kRight) / 2, kBottom + 52, "runs per observer", 15,
                                Anchor::Middle, false});
    figure.texts.push_back(Text{kLeft - 48, (kTop + kBottom) / 2, "width of the 95 % CI (levels)",
                                15, Anchor::Middle, true});

    const double target = yOf(kPlanTargetWidth);
    figure.lines.push_back(Line{kLeft, target, kRight, target, kTarget, 2, true});

    // Each line's label beside its last point, and the target's beside its end, out of the
    // plotting area where no point lies under them, moved apart where they come close.
    struct Label {
        double y;
        std::string text;
        Colour colour;
        bool dashed = false;
    };
    std::vector<Label> labels{
        {target + 5, number("+/- %g levels", kPlanTargetWidth / 2), kTarget, true}};
    bool anyOpen = false;
    for (std::size_t r = 0; r < plan.observers.size(); ++r) {
        const Colour colour = kPalette[r % std::size(kPalette)];
        Polyline line{{}, colour, 2};
        const auto endLine = [&] {
            if (line.points.size() >= 2) {
                figure.curves.push_back(line);
            }
            line.points.clear();
        };
        std::optional<double> lastY;
        for (std::size_t c = 0; c < plan.runs.size(); ++c) {
            const PlanCell& cell = plan.cell(r, c);
            if (!cell.width) {
                endLine(); // a gap where a design has no width
                continue;
            }
            const double x = xOf(cell.runs), y = yOf(*cell.width);
            line.points.emplace_back(x, y);
            // Open where too many studies placed no threshold for the width to be relied on.
            const bool open = cell.unplacedShare() > kPlanMostUnplaced;
            anyOpen = anyOpen || open;
            figure.discs.push_back(Disc{x, y, 4, open ? kWhite : colour, colour});
            lastY = y;
        }
        endLine();
        if (lastY) {
            const int n = plan.observers[r];
            labels.push_back({*lastY + 5,
                              n == 1 ? std::string("one observer")
                                     : std::to_string(n) + " observers",
                              colour});
        }
    }
    std::sort(labels.begin(), labels.end(),
              [](const Label& a, const Label& b) { return a.y < b.y; });
    constexpr double kSpacing = 16;
    for (std::size_t i = 1; i < labels.size(); ++i) {
        labels[i].y = std::max(labels[i].y, labels[i - 1].y + kSpacing);
    }
    // And back up where that pushed the lowest below the axis.
    if (!labels.empty() && labels.back().y > kBottom + 5) {
        labels.back().y = kBottom + 5;
        for (std::size_t i = labels.size() - 1; i-- > 0;) {
            labels[i].y = std::min(labels[i].y, labels[i + 1].y - kSpacing);
        }
    }
    for (const Label& label : labels) {
        // A stroke of the line's colour before its words, the text itself being black.
        figure.lines.push_back(
            Line{kRight + 8, label.y - 5, kRight + 24, label.y - 5, label.colour, 2, label.dashed});
        figure.texts.push_back(Text{kRight + 30, label.y, label.text, 13, Anchor::Start, false});
    }

    const std::string whose = plan.kind == PlanKind::Observer ? "the observer's" : "the group's";
    figure.texts.push_back(Text{kLeft, 22,
                                "expected width of the 95 % CI of " + whose + " threshold", 16,
                                Anchor::Start, false});
    std::string legend = std::to_string(plan.studies) + " simulated studies a design, seed " +
                         std::to_string(plan.seed);
    if (anyOpen) {
        legend += "; open: over " + number("%g", 100 * kPlanMostUnplaced) +
                  " % placed no threshold";
    }
    // Below the title, which leaves no room beside it.
    figure.texts.push_back(Text{kLeft, 40, legend, 13, Anchor::Start, false});
    return figure;
}

} // namespace plot

} // namespace tintmeter::threshold
