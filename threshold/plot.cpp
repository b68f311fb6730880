/*
 * Turns an observer's or a group's analysis into a Figure, a flat set of lines, curves, discs and
 * texts in pixels, and writes such a Figure out as SVG. The two layout functions start from the
 * axes, then add fitted curves, the threshold mark, the measured points and the wording, each
 * helper appending to the Figure it is handed. Data coordinates become pixels through xOf and yOf
 * alone, so every element shares one scale. toSvg knows nothing of analyses: it paints kind by
 * kind, so the order of appending decides what covers what only within one kind.
 */
#include "threshold/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tintmeter::threshold::plot {

namespace {

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGrid{221, 221, 221};
constexpr Colour kPoint{31, 94, 168};
constexpr Colour kPointEdge{255, 255, 255};
constexpr Colour kFitted{40, 40, 40};
constexpr Colour kThreshold{200, 40, 40};
constexpr Colour kFaint{170, 195, 225}; // one observer's curve among many, behind the group's

// The plotting area inside the figure, and the data range it shows: half a step beyond the
// levels on either side so the end points are not cut by the frame.
constexpr double kLeft = 80, kRight = 770, kTop = 50, kBottom = 420;
constexpr double kFirstLevel = -2.5, kLastLevel = 62.5;
constexpr double kLargestRadius = 11, kSmallestRadius = 3;

// Linear, about 10.6 pixels to a level: level 30 gives 80 + 32.5 / 65 x 690 = 425, the middle of
// the frame. Nothing is clamped here, so a level beyond the range lands outside the frame unless
// the caller limits it.
double xOf(double level) {
    return kLeft + (level - kFirstLevel) / (kLastLevel - kFirstLevel) * (kRight - kLeft);
}
// Pixel rows count downwards, hence the subtraction: 0 lies on kBottom, 1 on kTop, and 0.5 at 420
// - 185 = 235.
double yOf(double proportion) {
    return kBottom - proportion * (kBottom - kTop);
}

// The pattern must take exactly one double. snprintf cuts off what would overrun the buffer, and
// it writes the decimal mark of the C locale in force; SVG coordinates need that to be a point.
std::string number(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A bootstrap is taken to imply a fit: only the bootstrap is tested before the fit is
// dereferenced.
std::string title(const Analysis& analysis) {
    if (!analysis.bootstrap) {
        return "no threshold: see the table";
    }
    const Fit& fit = *analysis.fit;
    return "threshold " + number("%.1f", fit.parameters.threshold) + ", 95 % CI " +
           number("%.1f", analysis.bootstrap->threshold.lower) + " to " +
           number("%.1f", analysis.bootstrap->threshold.upper);
}

std::string legend(const Analysis& analysis) {
    std::string text = "points: proportion Y, area by answers counted";
    if (analysis.fit) {
        text += std::string("; ") + curveName(analysis.fitOptions.curve);
    }
    return text;
}

void addAxes(Figure& figure) {
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const double p = quarter / 4.0;
        figure.lines.push_back(Line{kLeft, yOf(p), kRight, yOf(p), kGrid, 1, false});
        // SVG places text by its baseline, so 5 pixels down centres the digits on their grid line.
        // %g drops trailing zeros: 0, 0.25, 0.5, 0.75, 1.
        figure.texts.push_back(
            Text{kLeft - 8, yOf(p) + 5, number("%g", p), 14, Anchor::End, false});
    }
    for (const experiment::Level& level : experiment::kLevels) {
        const double x = xOf(level.stimulusLevel);
        figure.lines.push_back(Line{x, kBottom, x, kBottom + 6, kBlack, 1, false});
        figure.texts.push_back(
            Text{x, kBottom + 22, std::string(level.label), 14, Anchor::Middle, false});
    }
    // Appended after the grid so that the black axis covers the grey line at proportion 0, which
    // runs along the same pixels.
    figure.lines.push_back(Line{kLeft, kTop, kLeft, kBottom, kBlack, 1, false});
    figure.lines.push_back(Line{kLeft, kBottom, kRight, kBottom, kBlack, 1, false});
    figure.texts.push_back(
        Text{(kLeft + kRight) / 2, kBottom + 52, "stimulus level", 15, Anchor::Middle, false});
    figure.texts.push_back(
        Text{kLeft - 48, (kTop + kBottom) / 2, "proportion Y", 15, Anchor::Middle, true});
}

void addCurve(Figure& figure, Curve kind, const Parameters& parameters, Colour colour,
              double width, double step = 0.25) {
    Polyline curve{{}, colour, width};
    // The small allowance keeps the end point at kLastLevel when a step that binary cannot hold
    // exactly has summed to a hair above it. The default step gives 65 / 0.25 + 1 = 261 points.
    for (double level = kFirstLevel; level <= kLastLevel + 1e-9; level += step) {
        curve.points.emplace_back(xOf(level), yOf(proportionYes(kind, parameters, level)));
    }
    figure.curves.push_back(std::move(curve));
}

// Marks the threshold at the height of proportion 0.5: a dashed drop to the level axis, a solid
// bar with end caps for the interval, and a disc. The limits are cut in levels before conversion,
// so an interval of 55 to 70 is drawn to 62.5, with its cap on the frame's edge. The threshold
// itself is not cut and has to lie within the range shown.
void addThreshold(Figure& figure, double threshold, const Interval& interval) {
    const double half = yOf(0.5);
    // The interval may reach past the levels shown; its bar stops at the frame.
    const double from = xOf(std::max(interval.lower, kFirstLevel));
    const double to = xOf(std::min(interval.upper, kLastLevel));
    figure.lines.push_back(
        Line{xOf(threshold), half, xOf(threshold), kBottom, kThreshold, 2, true});
    figure.lines.push_back(Line{from, half, to, half, kThreshold, 3, false});
    for (double end : {from, to}) {
        figure.lines.push_back(Line{end, half - 8, end, half + 8, kThreshold, 2, false});
    }
    figure.discs.push_back(Disc{xOf(threshold), half, 5, kThreshold, kThreshold});
}

void addPoints(Figure& figure, const Counts& counts) {
    int most = 0;
    for (const LevelCount& c : counts) {
        most = std::max(most, c.answered);
    }
    // Levels without answers have no proportion and are skipped, which also keeps both divisions
    // from a zero divisor: if no level was answered, most stays 0 but is never used.
    for (const LevelCount& c : counts) {
        if (c.answered == 0) {
            continue;
        }
        // Area in proportion to the count.
        const double radius =
            std::max(kSmallestRadius, kLargestRadius * std::sqrt(1.0 * c.answered / most));
        figure.discs.push_back(
            Disc{xOf(c.level), yOf(1.0 * c.yes / c.answered), radius, kPoint, kPointEdge});
    }
}

std::string hex(Colour c) {
    // Exactly room for #, six digits and the terminator, with channels of 0 to 255: kPoint becomes
    // #1f5ea8.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buffer;
}

// Works character by character, so the ampersands it inserts are not escaped again. Quotes pass
// unchanged, which suits text between tags but not attribute values.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One overload for each kind of element, so toSvg can call the same object on all of them.
struct SvgWriter {
    std::string operator()(const Line& l) const {
        return "<line x1=\"" + number("%.2f", l.x1) + "\" y1=\"" + number("%.2f", l.y1) +
               "\" x2=\"" + number("%.2f", l.x2) + "\" y2=\"" + number("%.2f", l.y2) +
               "\" stroke=\"" + hex(l.colour) + "\" stroke-width=\"" + number("%g", l.width) +
               (l.dashed ? "\" stroke-dasharray=\"6 4" : "") + "\"/>\n";
    }
    std::string operator()(const Polyline& c) const {
        std::string points;
        for (const auto& [x, y] : c.points) {
            points += number("%.2f", x) + "," + number("%.2f", y) + " ";
        }
        // Drops the space after the last pair. The curve must hold a point at least, since
        // pop_back on an empty string is undefined; addCurve always supplies some.
        points.pop_back();
        return "<polyline fill=\"none\" stroke=\"" + hex(c.colour) + "\" stroke-width=\"" +
               number("%g", c.width) + "\" points=\"" + points + "\"/>\n";
    }
    std::string operator()(const Disc& d) const {
        return "<circle cx=\"" + number("%.2f", d.x) + "\" cy=\"" + number("%.2f", d.y) +
               "\" r=\"" + number("%.2f", d.radius) + "\" fill=\"" + hex(d.fill) + "\" stroke=\"" +
               hex(d.outline) + "\"/>\n";
    }
    std::string operator()(const Text& t) const {
        const char* anchor = t.anchor == Anchor::Start    ? "start"
                             : t.anchor == Anchor::Middle ? "middle"
                                                          : "end";
        const std::string x = number("%.2f", t.x), y = number("%.2f", t.y);
        return "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + number("%g", t.size) +
               "\" text-anchor=\"" + anchor + "\"" +
               (t.upright ? " transform=\"rotate(-90 " + x + " " + y + ")\"" : "") + ">" +
               escaped(t.text) + "</text>\n";
    }
};

} // namespace

Figure layOut(const Analysis& analysis) {
    Figure figure{kWidth, kHeight, {}, {}, {}, {}};
    addAxes(figure);
    if (analysis.fit) {
        addCurve(figure, analysis.fitOptions.curve, analysis.fit->parameters, kFitted, 2);
    }
    if (analysis.bootstrap) {
        addThreshold(figure, analysis.fit->parameters.threshold, analysis.bootstrap->threshold);
    }
    // After addThreshold, so a measured point that falls on the threshold's disc is painted over
    // it.
    addPoints(figure, analysis.counts);
    figure.texts.push_back(Text{kLeft, 30, title(analysis), 16, Anchor::Start, false});
    figure.texts.push_back(Text{kRight, 30, legend(analysis), 13, Anchor::End, false});
    return figure;
}

Figure layOutGroup(const GroupAnalysis& group) {
    Figure figure{kWidth, kHeight, {}, {}, {}, {}};
    addAxes(figure);
    const Curve kind = group.fitOptions.curve;
    // Each observer's curve at a coarser step: a thousand of them stay a file of a few MB.
    Counts pooled{};
    for (const ObserverResult& result : group.observers) {
        if (!result.included()) {
            continue;
        }
        // 53 points instead of 261. An included observer is taken to have a fit, which is
        // dereferenced unchecked.
        addCurve(figure, kind, result.analysis.fit->parameters, kFaint, 1, 1.25);
        for (std::size_t k = 0; k < kLevelCount; ++k) {
            // Counts are summed by index, which relies on every observer listing the levels in the
            // same order; the level is simply written again each time.
            pooled[k].level = result.analysis.counts[k].level;
            pooled[k].answered += result.analysis.counts[k].answered;
            pooled[k].yes += result.analysis.counts[k].yes;
        }
    }
    std::string heading = "no observer's answers place a threshold";
    if (group.pooled) {
        const PooledFit& p = *group.pooled;
        // Appended after the observers' curves so that the dark line lies on top of the pale ones.
        addCurve(figure, kind, p.parameters, kFitted, 3);
        heading = "group of " + std::to_string(group.summary->observers) + ": pooled threshold " +
                  number("%.1f", p.parameters.threshold);
        // The pooled fit may come without an interval; then the heading gives the threshold alone
        // and no mark is drawn.
        if (p.threshold) {
            addThreshold(figure, p.parameters.threshold, *p.threshold);
            heading += ", 95 % CI " + number("%.1f", p.threshold->lower) + " to " +
                       number("%.1f", p.threshold->upper);
        }
        addPoints(figure, pooled);
    }
    figure.texts.push_back(Text{kLeft, 30, heading, 16, Anchor::Start, false});
    // Top left, where no curve has risen yet.
    figure.texts.push_back(Text{kLeft + 8, kTop + 18,
                                "light: each observer; dark: pooled beta-binomial fit; points: "
                                "all answers",
                                13, Anchor::Start, false});
    return figure;
}

std::string toSvg(const Figure& figure) {
    const std::string width = std::to_string(figure.width);
    const std::string height = std::to_string(figure.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" font-family=\"sans-serif\">\n";
    // An SVG has no background of its own; without this the page behind would show through.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    const SvgWriter write;
    // Later elements cover earlier ones: grid and threshold bars lie beneath the curves, discs
    // above both, and text is never hidden.
    for (const Line& line : figure.lines) {
        svg += write(line);
    }
    for (const Polyline& curve : figure.curves) {
        svg += write(curve);
    }
    for (const Disc& disc : figure.discs) {
        svg += write(disc);
    }
    for (const Text& text : figure.texts) {
        svg += write(text);
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace tintmeter::threshold::plot
