// The plot of a fit: the proportions of Y as points sized by their counts, the fitted curve, and
// the threshold with its interval, the levels along the bottom. Laid out here as a list of
// shapes in pixels, so one layout serves the SVG written below and the PNG painted with QtGui
// (plot_png.h); this file needs no Qt.
#pragma once

#include "threshold/analysis.h"
#include "threshold/group.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tintmeter::threshold::plot {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct Line {
    double x1, y1, x2, y2;
    Colour colour;
    double width = 1;
    bool dashed = false;
};

struct Polyline {
    std::vector<std::pair<double, double>> points;
    Colour colour;
    double width = 1;
};

struct Disc {
    double x, y, radius;
    Colour fill;
    Colour outline;
};

enum class Anchor { Start, Middle, End };

struct Text {
    double x, y; // the start, middle or end of the baseline; upright text turns about it
    std::string text;
    double size = 14; // pixels
    Anchor anchor = Anchor::Start;
    bool upright = false; // read bottom to top, as a vertical axis's title
};

// Painted kind by kind in this order, so the data lie over the grid and the words over all.
struct Figure {
    int width = 0;
    int height = 0;
    std::vector<Line> lines;
    std::vector<Polyline> curves;
    std::vector<Disc> discs;
    std::vector<Text> texts;
};

inline constexpr int kWidth = 800;
inline constexpr int kHeight = 500;

Figure layOut(const Analysis& analysis);

// Many observers: each one's curve faintly, the pooled fit's curve and threshold over them, and
// the proportions of all their answers together.
Figure layOutGroup(const GroupAnalysis& group);

std::string toSvg(const Figure& figure);

} // namespace tintmeter::threshold::plot
