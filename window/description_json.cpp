/*
 * Writes the window description and its computed layouts as JSON text, so that a face outside C++
 * can build itself from the same table. The helpers at the top append to a string their caller
 * owns, and the three public functions string them together with literal keys and punctuation.
 * descriptionJson gives the table and the figures a face needs before any layout, layoutJson the
 * rectangles for one ratio, hostLayoutJson the places for one host request. No state is kept
 * between calls. Commas and closing braces are placed by hand, so a field moved or added must keep
 * both in balance.
 */
#include "window/description_json.h"

#include "experiment/levels.h"
#include "window/description.h"
#include "window/host_layout.h"
#include "window/layout.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tintmeter::window {

namespace {

// Text as a JSON string: UTF-8 passes as it is, with quotes, backslashes and control characters
// escaped.
void appendString(std::string& out, std::string_view text) {
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of Japanese text are negative and would pass for control
        // characters below. As unsigned they are 0x80 or more and go out unchanged.
        const auto unit = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append({'\\', c});
        } else if (unit >= 0x20) {
            out += c;
        } else {
            out.append("\\u00").append({kHex[unit >> 4], kHex[unit & 0xf]});
        }
    }
    out += '"';
}

// A JSON array of `items`, each written by `write`.
template <typename Items, typename Write>
void appendArray(std::string& out, const Items& items, Write write) {
    // `write` must append exactly one JSON value to this same `out`, which callers' lambdas
    // capture by reference. The separators are added here, and an empty `items` gives [].
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            out += ',';
        }
        first = false;
        write(item);
    }
    out += ']';
}

// The four numbers carry no keys, so their order is the contract with the reader: left, top,
// width, height.
void appendRect(std::string& out, const Rect& rect) {
    out += '[' + std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' +
           std::to_string(rect.width) + ',' + std::to_string(rect.height) + ']';
}

std::string_view kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Image:
        return "Image";
    case ControlKind::Label:
        return "Label";
    case ControlKind::Button:
        return "Button";
    case ControlKind::BitBtn:
        return "BitBtn";
    case ControlKind::CloseBitBtn:
        return "CloseBitBtn";
    case ControlKind::StringGrid:
        return "StringGrid";
    }
    // Reached only by a value outside the enumeration. A new kind needs its own case above, or it
    // goes out as an empty name.
    return "";
}

} // namespace

// The title is written as given: an empty one stays empty, since windowCaption's default is not
// applied here. Captions go out as the table holds them, in the source language.
std::string descriptionJson(std::string_view title) {
    std::string out = "{\"title\":";
    appendString(out, title);
    out += ",\"displayName\":";
    appendString(out, kDisplayAccessibleName);
    out += ",\"gridName\":";
    appendString(out, kGridAccessibleName);
    out += ",\"copyCaption\":";
    appendString(out, kCopyAnswersCaption);
    // The levels' labels in the grid's order of columns, as the answers line has them.
    out += ",\"levels\":";
    appendArray(out, experiment::kLevels,
                [&](const experiment::Level& level) { appendString(out, level.label); });
    out += ",\"instructions\":";
    appendArray(out, kInstructionRows,
                [&](std::size_t row) { appendString(out, kControls[row].caption); });
    // A browser may run anywhere: Windows' Japanese fonts follow the stand-ins.
    std::vector<std::string_view> families{kFontName};
    families.insert(families.end(), kFontStandIns.begin(), kFontStandIns.end());
    families.insert(families.end(), kWindowsJapaneseFontNames.begin(),
                    kWindowsJapaneseFontNames.end());
    out += ",\"font\":{\"families\":";
    appendArray(out, families, [&](std::string_view family) { appendString(out, family); });
    out += ",\"pixelHeight\":" + std::to_string(kFontPixelHeight) + '}';
    out += ",\"pictureSide\":" + std::to_string(stimuli::kSide);
    // The client area at scale 1, and what of its height is not the picture's: a face that must
    // size a viewport before it has a core needs no more (the picture takes its own size).
    const ControlDescription& display = kControls[kDisplayRow];
    // The last figure is 1009 - 857 = 152 pixels.
    out += ",\"client\":{\"width\":" + std::to_string(kClientWidth) +
           ",\"height\":" + std::to_string(kClientHeight) +
           ",\"heightBesidePicture\":" + std::to_string(kClientHeight - display.height) + '}';
    // The host's layout, as far as a screen check needs it before a core is loaded: what it
    // needs besides the picture, with and without the answers and the touch buttons.
    out += ",\"host\":{\"fontPixelHeight\":" + std::to_string(kHostFontPixelHeight) +
           ",\"lineHeight\":" + std::to_string(kHostLineHeight) + ",\"minimum\":{";
    // One flag serves both loops, so a comma precedes every entry but the very first. The keys
    // come out as answers, answersTouch, plain, plainTouch.
    bool first = true;
    for (const bool answers : {true, false}) {
        for (const bool touch : {false, true}) {
            const HostMinimum minimum = hostMinimum(answers, touch);
            out += first ? "" : ",";
            first = false;
            appendString(out, std::string(answers ? "answers" : "plain") + (touch ? "Touch" : ""));
            out += ":{\"stackedWidth\":" + std::to_string(minimum.stackedWidth) +
                   ",\"stackedWidthBesidePicture\":" +
                   std::to_string(minimum.stackedWidthBesidePicture) +
                   ",\"stackedHeightBesidePicture\":" +
                   std::to_string(minimum.stackedHeightBesidePicture) +
                   ",\"besideWidthBesidePicture\":" +
                   std::to_string(minimum.besideWidthBesidePicture) +
                   ",\"besideHeightBesidePicture\":" +
                   std::to_string(minimum.besideHeightBesidePicture) +
                   ",\"besideColumnHeight\":" + std::to_string(minimum.besideColumnHeight) + '}';
        }
    }
    // The first brace closes only "minimum"; the zoom steps still belong to "host", which closes
    // after them.
    out += "},\"zoomOutSteps\":";
    appendArray(out, kZoomOutSteps, [&](int percent) { out += std::to_string(percent); });
    out += '}';
    out += ",\"grid\":{\"columnWidths\":";
    appendArray(out, kGridColumnWidths, [&](int width) { out += std::to_string(width); });
    out += ",\"rows\":" + std::to_string(kGrid.rows) +
           ",\"rowHeight\":" + std::to_string(kGrid.rowHeight) +
           ",\"fixedColumns\":" + std::to_string(kGrid.fixedColumns) +
           ",\"fixedRows\":" + std::to_string(kGrid.fixedRows) +
           ",\"lineWidth\":" + std::to_string(kGrid.lineWidth) +
           ",\"responseRow\":" + std::to_string(experiment::kResponseRow) + '}';
    out += ",\"roles\":{";
    // Each role is an index into the "controls" array written below, counted from 0: the display
    // is 0, the status label 28, the grid 35. Both must therefore keep the order of kControls.
    const std::pair<std::string_view, std::size_t> roles[] = {
        {"display", kDisplayRow},
        {"grid", kGridRow},
        {"close", kCloseButtonRow},
        {"start", rowOf(experiment::Control::StartButton)},
        {"next", rowOf(experiment::Control::NextRunButton)},
        {"status", rowOf(experiment::Control::StatusLabel)},
    };
    // The loops over the minimums left the flag false; without this reset the object would begin
    // with a comma.
    first = true;
    for (const auto& [role, row] : roles) {
        out += first ? "" : ",";
        first = false;
        appendString(out, role);
        out += ':' + std::to_string(row);
    }
    out += "},\"controls\":";
    // appendArray hands over the control but not its position, which canBeSeen needs, so the
    // lambda counts along and steps on only after its last use.
    std::size_t row = 0;
    appendArray(out, kControls, [&](const ControlDescription& control) {
        out += "{\"name\":";
        appendString(out, control.name);
        out += ",\"kind\":";
        appendString(out, kindName(control.kind));
        out += ",\"caption\":";
        appendString(out, control.caption);
        out += std::string(",\"visible\":") + (control.visible ? "true" : "false");
        // Differs from "visible" both ways: BitBtn3 starts hidden but can be seen later, while
        // Label1 is visible yet lies under the grid.
        out += std::string(",\"seen\":") + (canBeSeen(row) ? "true" : "false");
        out += ",\"tabOrder\":" + std::to_string(control.tabOrder);
        out += ",\"accessKey\":";
        const char key = accessKey(control.caption);
        // A control without an access key gets an empty string, so the field is present for every
        // control. The close button's caption gives "c".
        appendString(out, key == '\0' ? std::string_view() : std::string_view(&key, 1));
        out += '}';
        ++row;
    });
    return out + '}';
}

// Holds only what is computed for the ratio; names, kinds and captions come from descriptionJson.
std::string layoutJson(double ratio) {
    const Layout layout = layOut(ratio);
    std::string out = "{\"shift\":" + std::to_string(layout.shift) + ",\"client\":[" +
                      std::to_string(layout.clientWidth) + ',' +
                      std::to_string(layout.clientHeight) + "],\"controls\":";
    appendArray(out, layout.controls, [&](const Rect& rect) { appendRect(out, rect); });
    out += ",\"copyCommand\":";
    appendRect(out, layout.copyCommand);
    out += ",\"copyNote\":";
    appendRect(out, layout.copyNote);
    return out + '}';
}

std::string hostLayoutJson(const HostRequest& request) {
    const HostLayout layout = hostLayOut(request);
    // The places and sizes below are written even when "fits" is false, so a reader has to look at
    // this field first.
    std::string out = std::string("{\"fits\":") + (layout.fits ? "true" : "false") +
                      ",\"arrangement\":\"" +
                      (layout.arrangement == HostArrangement::Beside ? "beside" : "stacked") + '"';
    // Pointers avoid copying the rectangles; they stay valid because `layout` lives until the
    // function returns.
    const std::pair<std::string_view, const Rect*> places[] = {
        {"prompt", &layout.prompt}, {"display", &layout.display}, {"status", &layout.status},
        {"button", &layout.button}, {"grid", &layout.grid},       {"yes", &layout.yes},
        {"no", &layout.no},
    };
    for (const auto& [name, rect] : places) {
        out += ',';
        appendString(out, name);
        out += ':';
        appendRect(out, *rect);
    }
    out += ",\"cellWidth\":" + std::to_string(layout.cellWidth) +
           ",\"size\":[" + std::to_string(layout.width) + ',' + std::to_string(layout.height) +
           "]}";
    return out;
}

} // namespace tintmeter::window
