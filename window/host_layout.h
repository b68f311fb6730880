// The experiment as one trial of a host's study (the jsPsych plugin): the same controls as the
// window, placed for a participant's own screen in full screen rather than for the window's
// 1264 x 1009 client area. The picture is shown one stored pixel to one device pixel with as
// little as possible around it: a prompt the host may set, the picture, then one row holding the
// status ("7 / 13"), the answers (only where the host shows them) and the start or next-run
// button. Where that column is taller than the screen but the screen is wide, the row's controls
// stand in a column beside the picture instead, so a screen whose height holds the picture and a
// line still holds the trial (1600 x 900 at 1, 1440 x 900 at 2).
//
// Everything is in layout pixels (CSS pixels) except the picture's own side, which is device
// pixels: the box it takes is that side over the ratio, rounded up as the window's box is.
#pragma once

#include "window/layout.h"

#include <array>
#include <string>
#include <string_view>

namespace tintmeter::window {

// The host's texts are read at arm's length on a laptop: larger than the window's 11 pixels.
inline constexpr int kHostFontPixelHeight = 16;
inline constexpr int kHostLineHeight = 22;
inline constexpr int kHostMargin = 8;
inline constexpr int kHostGap = 8;
// "13 / 13", and the reference's and the run's end captions in every language at 16 pixels.
inline constexpr int kHostStatusWidth = 160;
inline constexpr int kHostButtonWidth = 160;
inline constexpr int kHostButtonHeight = 36;
// The answers: a row of level headings over a row of answers, one cell a level and one for the
// rows' headings. Cells narrow with the screen down to what two digits need.
inline constexpr int kHostCellHeight = 22;
inline constexpr int kHostCellMinWidth = 18;
inline constexpr int kHostCellMaxWidth = 36;
// On-screen Y and N for a finger: well above the 48 layout pixels touch guidelines ask.
inline constexpr int kHostTouchWidth = 96;
inline constexpr int kHostTouchHeight = 64;

struct HostRequest {
    double ratio = 1;      // device pixels per layout pixel
    int viewportWidth = 0; // layout pixels
    int viewportHeight = 0;
    int promptLines = 1;              // 0: no prompt
    bool answers = true;              // the answers are shown as they are given
    bool touch = false;               // on-screen Y and N
    int pictureSide = stimuli::kSide; // device pixels: less where the host lets it be reduced
};

enum class HostArrangement { Stacked, Beside };

struct HostLayout {
    bool fits = false; // false: the viewport holds neither arrangement (the rectangles are the
                       // stacked one's, for what is said in the picture's place)
    HostArrangement arrangement = HostArrangement::Stacked;
    Rect prompt{};
    Rect display{}; // the picture's box
    Rect status{};
    Rect button{};     // the start button's place, and the next-run button's after a run
    Rect grid{};       // empty where the answers are not shown
    int cellWidth = 0; // the grid's columns, all alike
    Rect yes{};        // empty without touch
    Rect no{};
    int width = 0; // the extent of it all, margins included; the viewport's where it fits
    int height = 0;
};

HostLayout hostLayOut(const HostRequest& request);

// What the layout needs besides the picture, for a screen check made before anything is loaded:
// the stacked arrangement holds a picture box of side S in a viewport of at least
// stackedWidth (or S + stackedWidthBesidePicture, if wider) by S + stackedHeightBesidePicture;
// the beside arrangement in S + besideWidthBesidePicture by the larger of S and
// besideColumnHeight, plus besideHeightBesidePicture. A prompt of one line is counted.
struct HostMinimum {
    int stackedWidth;
    int stackedWidthBesidePicture;
    int stackedHeightBesidePicture;
    int besideWidthBesidePicture;
    int besideHeightBesidePicture;
    int besideColumnHeight;
};
HostMinimum hostMinimum(bool answers, bool touch);

// Browser zoom steps, in percent, that Chromium and Firefox both offer below 100 %: a face
// that advises zooming out names one of these.
inline constexpr std::array<int, 4> kZoomOutSteps{90, 80, 67, 50};

// The status as the host shows it: a presentation's number as "7 / 13"; any other caption (the
// run's end) as it is.
std::string hostStatus(std::string_view caption);

} // namespace tintmeter::window
