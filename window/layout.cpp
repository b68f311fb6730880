/*
 * Places the window's controls for a display scale by adjusting the described positions in the
 * control table. One shift, taken from the display's box, shrinks or grows that box, moves the
 * controls reaching below it and changes the client height.
 */
#include "window/layout.h"

#include <cmath>

namespace tintmeter::window {

int displayBoxSide(double ratio) {
    // The tolerance keeps a ratio that is the side's exact divisor from rounding up a pixel.
    return static_cast<int>(std::ceil(stimuli::kSide / ratio - 1e-9));
}

Layout layOut(double ratio) {
    Layout layout{};
    const ControlDescription& display = kControls[kDisplayRow];
    // Negative when the box grows, so the subtractions below then enlarge and move down. A
    // described height of 600 with a box of 400 gives 200.
    const int shift = display.height - displayBoxSide(ratio);
    const int displayBottom = display.top + display.height;
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        const ControlDescription& control = kControls[row];
        Rect& placed = layout.controls[row];
        placed = {control.left, control.top, control.width, control.height};
        if (row == kDisplayRow) {
            placed.width -= shift;
            placed.height -= shift;
        } else if (control.top + control.height > displayBottom) {
            placed.top -= shift;
        }
    }
    layout.shift = shift;
    layout.clientWidth = kClientWidth;
    layout.clientHeight = kClientHeight - shift;
    // Read after the loop, so the copy texts follow a grid that has moved.
    const Rect& grid = layout.controls[kGridRow];
    constexpr int kGap = 8;
    constexpr int kNoteBelow = 30; // under the command, clear of its frame
    layout.copyCommand = {grid.left + grid.width + kGap, grid.top, 0, 0};
    layout.copyNote = {grid.left + grid.width + kGap, grid.top + kNoteBelow, 0, 0};
    return layout;
}

} // namespace tintmeter::window
