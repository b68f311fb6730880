/*
 * Turns a viewport, a pixel ratio and a few options into rectangles for a trial's controls.
 * hostLayOut converts the picture's side to layout pixels, tries the stacked arrangement first and
 * the one beside the picture only if that fails. Both arrangements take their extents from the
 * same small size helpers, and hostMinimum adds up those helpers too, so a change to a helper
 * reaches the placement and the advance check together. No state is kept between calls.
 */
#include "window/host_layout.h"

#include "experiment/levels.h"

#include <algorithm>
#include <cmath>

namespace tintmeter::window {
namespace {

// One column more than the levels, for the row headings.
constexpr int kGridColumnsInHost = experiment::kLevelCount + 1;
constexpr int kGridHeight = 2 * kHostCellHeight;

// The ratio divides, so it must be above zero. A quotient that floating point leaves at
// 700.0000000001 gives 700, not 701, while 700.4 still gives 701.
int boxSide(int pictureSide, double ratio) {
    // As the window's box: a ratio that divides the side exactly must not round up a pixel.
    return static_cast<int>(std::ceil(pictureSide / ratio - 1e-9));
}

// Includes the gap below the text, so leaving out the prompt leaves no stray gap: one line takes
// 22 + 8 = 30, none takes 0.
int promptHeight(int lines) {
    return lines > 0 ? lines * kHostLineHeight + kHostGap : 0;
}

// Counts the gap above the touch buttons, so callers add none of their own.
int touchHeight(bool touch) {
    return touch ? kHostGap + kHostTouchHeight : 0;
}

int touchWidth(bool touch) {
    return touch ? 2 * kHostTouchWidth + kHostGap : 0;
}

// The division rounds down, so unclamped cells never exceed the room. A small or negative room
// still gives the minimum of 18; the overflow then shows up in the caller's fits test. With 14
// columns, a room of 288 gives 20.
int cellWidthFor(int room) {
    return std::clamp(room / kGridColumnsInHost, kHostCellMinWidth, kHostCellMaxWidth);
}

// The row under the picture: status, answers, button.
int rowWidth(bool answers, int cellWidth) {
    return kHostStatusWidth + kHostGap + (answers ? kGridColumnsInHost * cellWidth + kHostGap : 0) +
           kHostButtonWidth;
}

// With answers the two grid rows decide, 2 * 22 = 44; without them the button does, 36.
int rowHeight(bool answers) {
    return std::max({kHostLineHeight, kHostButtonHeight, answers ? kGridHeight : 0});
}

// The column beside the picture: prompt, status, button, answers, touch.
int columnWidth(bool answers, bool touch, int cellWidth) {
    return std::max({kHostStatusWidth, kHostButtonWidth,
                     answers ? kGridColumnsInHost * cellWidth : 0, touchWidth(touch)});
}

// The terms follow the order in which beside() advances y; change both together. One prompt line
// without answers or touch takes 30 + 22 + 8 + 36 = 96.
int columnHeight(int promptLines, bool answers, bool touch) {
    return promptHeight(promptLines) + kHostLineHeight + kHostGap + kHostButtonHeight +
           (answers ? kHostGap + kGridHeight : 0) + touchHeight(touch);
}

HostLayout stacked(const HostRequest& request, int side) {
    HostLayout layout;
    layout.arrangement = HostArrangement::Stacked;
    // Takes off just what rowWidth adds around the cells, so cells above their minimum width
    // cannot push the row past the margins. A viewport 640 wide leaves 640 - 16 - 320 - 16 = 288.
    const int room = request.viewportWidth - 2 * kHostMargin - kHostStatusWidth - kHostButtonWidth -
                     2 * kHostGap;
    layout.cellWidth = request.answers ? cellWidthFor(room) : 0;
    const int row = rowWidth(request.answers, layout.cellWidth);
    const int contentWidth = std::max({side, row, touchWidth(request.touch)});
    const int contentHeight = promptHeight(request.promptLines) + side + kHostGap +
                              rowHeight(request.answers) + touchHeight(request.touch);
    layout.width = contentWidth + 2 * kHostMargin;
    layout.height = contentHeight + 2 * kHostMargin;
    layout.fits = layout.width <= request.viewportWidth && layout.height <= request.viewportHeight;
    // Centred in the viewport, as a host's other trials are.
    const int left = std::max(0, (request.viewportWidth - contentWidth) / 2);
    // Content too tall for the viewport keeps its top margin and runs off the bottom, so its
    // beginning stays visible.
    int top = std::max(kHostMargin, (request.viewportHeight - contentHeight) / 2);
    if (request.promptLines > 0) {
        layout.prompt = {left, top, contentWidth, request.promptLines * kHostLineHeight};
        top += promptHeight(request.promptLines);
    }
    layout.display = {left + (contentWidth - side) / 2, top, side, side};
    top += side + kHostGap;
    const int rowLeft = left + (contentWidth - row) / 2;
    // The row's controls differ in height, so each is centred on the row: in a row of 44 the
    // status starts 11 down, the button 4 and the grid 0.
    const int rowH = rowHeight(request.answers);
    layout.status = {rowLeft, top + (rowH - kHostLineHeight) / 2, kHostStatusWidth,
                     kHostLineHeight};
    if (request.answers) {
        layout.grid = {rowLeft + kHostStatusWidth + kHostGap, top + (rowH - kGridHeight) / 2,
                       kGridColumnsInHost * layout.cellWidth, kGridHeight};
    }
    layout.button = {rowLeft + row - kHostButtonWidth, top + (rowH - kHostButtonHeight) / 2,
                     kHostButtonWidth, kHostButtonHeight};
    top += rowH;
    if (request.touch) {
        const int touchLeft = left + (contentWidth - touchWidth(true)) / 2;
        layout.yes = {touchLeft, top + kHostGap, kHostTouchWidth, kHostTouchHeight};
        layout.no = {touchLeft + kHostTouchWidth + kHostGap, top + kHostGap, kHostTouchWidth,
                     kHostTouchHeight};
    }
    return layout;
}

HostLayout beside(const HostRequest& request, int side) {
    HostLayout layout;
    layout.arrangement = HostArrangement::Beside;
    // The cells get the whole width left beside the picture, since in this arrangement the status
    // and button stand above the grid, not next to it.
    const int room = request.viewportWidth - 2 * kHostMargin - side - 2 * kHostGap;
    layout.cellWidth = request.answers ? cellWidthFor(room) : 0;
    const int column = columnWidth(request.answers, request.touch, layout.cellWidth);
    const int columnH = columnHeight(request.promptLines, request.answers, request.touch);
    // Two gaps between picture and column: the column's texts do not touch the picture.
    const int contentWidth = side + 2 * kHostGap + column;
    const int contentHeight = std::max(side, columnH);
    layout.width = contentWidth + 2 * kHostMargin;
    layout.height = contentHeight + 2 * kHostMargin;
    layout.fits = layout.width <= request.viewportWidth && layout.height <= request.viewportHeight;
    const int left = std::max(0, (request.viewportWidth - contentWidth) / 2);
    const int top = std::max(kHostMargin, (request.viewportHeight - contentHeight) / 2);
    layout.display = {left, top + (contentHeight - side) / 2, side, side};
    const int x = left + side + 2 * kHostGap;
    // Picture and column are each centred on the taller of the two, so the shorter one gets the
    // spare height split above and below.
    int y = top + (contentHeight - columnH) / 2;
    if (request.promptLines > 0) {
        layout.prompt = {x, y, column, request.promptLines * kHostLineHeight};
        y += promptHeight(request.promptLines);
    }
    layout.status = {x, y, kHostStatusWidth, kHostLineHeight};
    y += kHostLineHeight + kHostGap;
    layout.button = {x, y, kHostButtonWidth, kHostButtonHeight};
    // No gap is added here: the answers and the touch buttons each bring their own, so leaving
    // either out closes up the column.
    y += kHostButtonHeight;
    if (request.answers) {
        layout.grid = {x, y + kHostGap, kGridColumnsInHost * layout.cellWidth, kGridHeight};
        y += kHostGap + kGridHeight;
    }
    if (request.touch) {
        layout.yes = {x, y + kHostGap, kHostTouchWidth, kHostTouchHeight};
        layout.no = {x + kHostTouchWidth + kHostGap, y + kHostGap, kHostTouchWidth,
                     kHostTouchHeight};
    }
    return layout;
}

} // namespace

HostLayout hostLayOut(const HostRequest& request) {
    const int side = boxSide(request.pictureSide, request.ratio);
    const HostLayout first = stacked(request, side);
    if (first.fits) {
        return first;
    }
    const HostLayout second = beside(request, side);
    // When neither fits, the stacked result goes back with fits still false, so callers must check
    // fits before using the rectangles.
    return second.fits ? second : first;
}

// Uses the narrowest cells, because the arrangements shrink them that far before they stop
// fitting. The sums must mirror the width and height sums in stacked() and beside(), or the check
// made in advance would disagree with the layout.
HostMinimum hostMinimum(bool answers, bool touch) {
    return {
        .stackedWidth =
            std::max(rowWidth(answers, kHostCellMinWidth), touchWidth(touch)) + 2 * kHostMargin,
        .stackedWidthBesidePicture = 2 * kHostMargin,
        .stackedHeightBesidePicture =
            2 * kHostMargin + promptHeight(1) + kHostGap + rowHeight(answers) + touchHeight(touch),
        .besideWidthBesidePicture =
            2 * kHostMargin + 2 * kHostGap + columnWidth(answers, touch, kHostCellMinWidth),
        .besideHeightBesidePicture = 2 * kHostMargin,
        .besideColumnHeight = columnHeight(1, answers, touch),
    };
}

std::string hostStatus(std::string_view caption) {
    // all_of is true for an empty range, so without the first test an empty caption would gain a
    // count.
    const bool count = !caption.empty() && std::all_of(caption.begin(), caption.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
    if (!count) {
        return std::string(caption);
    }
    return std::string(caption) + " / " + std::to_string(experiment::kLevelCount);
}

} // namespace tintmeter::window
