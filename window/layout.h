// Where each control of the window stands at a display scale. The stimulus is drawn one stored
// pixel to one device pixel, so at a scale other than 1 it covers fewer or more layout pixels
// than its described box: the box takes the picture's own size, rounded up to whole layout
// pixels, and every control that reaches below it moves up by what the box shrank (down by what
// it grew), keeping its distance to the display's bottom edge. Every face places its controls by
// this one rule.
#pragma once

#include "window/description.h"

#include <array>

namespace tintmeter::window {

struct Rect {
    int left;
    int top;
    int width;
    int height;

    bool operator==(const Rect&) const = default;
};

struct Layout {
    // One per row of the control table. A label's size is its caption's, which only the face can
    // measure: its rectangle keeps the described size, and a face takes its left and top.
    std::array<Rect, kControls.size()> controls;
    int shift;        // how far the controls below the display moved up
    int clientWidth;  // the client area that holds them all, as at scale 1 less the shift
    int clientHeight;
    // The browser's copy command and its note, which stand where the desktop's context menu of
    // the grid would open: just right of the grid, its top level with the grid's. Their size is
    // their text's (0 here).
    Rect copyCommand;
    Rect copyNote;
};

// The display's box side, in layout pixels, for `ratio` device pixels per layout pixel.
int displayBoxSide(double ratio);

Layout layOut(double ratio);

} // namespace tintmeter::window
