// The browser edition's core: the experiment's own procedure, run order and magenta mix, behind a
// small C interface the page calls, and the procedure's window operations answered by the page's
// script. Plain exported functions, not generated bindings, so that nothing needs eval under the
// page's Content-Security-Policy.
//
// The page hands over the reference picture as the build stored it (see web/make_page.py), asks
// for the pictures to be made, then calls the handlers. Pictures stay in this module's memory, and
// so does the run order: the page is handed a picture's pixels to draw and keeps nothing of which
// one it was where the document or a screen reader could show it. The jsPsych plugin asks for the
// order once its run is over, for the host's data.
#include "app/form1_description.h"
#include "build_config.h"
#include "experiment/trial_procedure.h"
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/stored_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace experiment = tintmeter::experiment;
namespace stimuli = tintmeter::stimuli;
namespace app = tintmeter::app;

// Calls into the page, which answers them in its script (Module.page). A picture is handed over
// as a view of its pixels in this module's memory, with its place in the set (kSetLevels' order)
// so that the page can keep one ImageData per picture.
// clang-format off
EM_JS(void, pageShowPicture, (int slot, const std::uint8_t* rgba, int side), {
    Module.page.showPicture(slot, new Uint8ClampedArray(HEAPU8.buffer, rgba, side * side * 4), side);
});
EM_JS(void, pageSetCaption, (int control, const char* text), {
    Module.page.setCaption(control, UTF8ToString(text));
});
EM_JS(void, pageSetVisible, (int control, int visible), {
    Module.page.setVisible(control, visible !== 0);
});
EM_JS(void, pageSetActiveControl, (int control), {
    Module.page.setActiveControl(control);
});
EM_JS(void, pageSetCell, (int column, int row, const char* text), {
    Module.page.setCell(column, row, UTF8ToString(text));
});
EM_JS(int, pageReferenceSize, (), {
    return Module.page.reference.length;
});
EM_JS(void, pageCopyReference, (std::uint8_t* to), {
    HEAPU8.set(Module.page.reference, to);
});
// clang-format on

// The stored reference has its pixel rows filtered as a picture file's rows are, each byte
// replaced by its difference to the byte three places before in the same row (the same colour of
// the pixel to its left), which deflate packs far smaller. Undone here in place; the header
// before `rowsOffset` is as the bitmap file has it.
void unfilterRows(std::vector<std::uint8_t>& file) {
    constexpr std::size_t kRowsOffsetField = 10;
    if (file.size() < kRowsOffsetField + 4) {
        return; // the reader names what is wrong with so short a file
    }
    const std::size_t rowsOffset = std::size_t{file[kRowsOffsetField]} |
                                   std::size_t{file[kRowsOffsetField + 1]} << 8 |
                                   std::size_t{file[kRowsOffsetField + 2]} << 16 |
                                   std::size_t{file[kRowsOffsetField + 3]} << 24;
    const std::size_t stride = stimuli::rowStride(stimuli::kSide);
    for (std::size_t row = rowsOffset; row + stride <= file.size(); row += stride) {
        for (std::size_t i = row + 3; i < row + stride; ++i) {
            file[i] = static_cast<std::uint8_t>(file[i] + file[i - 3]);
        }
    }
}

constexpr std::size_t kPixels = std::size_t{stimuli::kSide} * stimuli::kSide;

// Where the holder's picture is kept: its level's place in kSetLevels.
std::size_t slotOf(experiment::Holder holder) {
    const auto found =
        std::find(stimuli::kSetLevels.begin(), stimuli::kSetLevels.end(), holder.stimulusLevel);
    return static_cast<std::size_t>(found - stimuli::kSetLevels.begin());
}

// The canvas's form of a picture: red, green, blue and an opaque alpha, rows top first, no
// padding.
std::vector<std::uint8_t> canvasPixels(const stimuli::Image& image) {
    std::vector<std::uint8_t> rgba(kPixels * 4);
    std::size_t to = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const stimuli::Rgb pixel = image.pixel(x, y);
            rgba[to++] = pixel.red;
            rgba[to++] = pixel.green;
            rgba[to++] = pixel.blue;
            rgba[to++] = 0xff;
        }
    }
    return rgba;
}

class PageForm final : public experiment::FormOps {
public:
    void showPicture(experiment::Holder holder) override {
        const std::size_t slot = slotOf(holder);
        if (slot < pictures.size() && !pictures[slot].empty()) {
            pageShowPicture(static_cast<int>(slot), pictures[slot].data(), stimuli::kSide);
        }
    }
    void setCaption(experiment::Control control, std::string_view text) override {
        pageSetCaption(static_cast<int>(control), std::string(text).c_str());
    }
    // The order labels lie under the grid on the desktop, never seen; the page has none, so the
    // run order is nowhere in the document.
    void setCaption(experiment::OrderLabel, std::string_view) override {}
    void setVisible(experiment::Control control, bool visible) override {
        pageSetVisible(static_cast<int>(control), visible ? 1 : 0);
    }
    void setActiveControl(experiment::Control control) override {
        pageSetActiveControl(static_cast<int>(control));
    }
    void setCell(int column, int row, std::string_view text) override {
        if (column >= 0 && column < kColumns && row >= 0 && row < app::kGrid.rows) {
            cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        }
        pageSetCell(column, row, std::string(text).c_str());
    }

    static constexpr int kColumns = experiment::kLevelCount + 1;
    // The grid's texts, as the desktop grid owns its own: the copied line is read from here.
    std::array<std::array<std::string, kColumns>, 2> cells;
    // One picture a level of the set, in the order of kSetLevels, as the canvas takes them; empty
    // until made.
    std::vector<std::vector<std::uint8_t>> pictures;
};

static_assert(app::kGrid.rows == 2 && experiment::kResponseRow == 1);

struct Session {
    PageForm form;
    std::unique_ptr<experiment::TrialProcedure> procedure;
    std::optional<stimuli::Image> reference; // until the test pictures are made
    std::string error;
    std::string text; // the last string handed to the page
};

Session& session() {
    static Session instance;
    return instance;
}

const char* handOut(std::string text) {
    session().text = std::move(text);
    return session().text.c_str();
}

const app::ControlDescription* controlNamed(std::string_view name) {
    for (const app::ControlDescription& control : app::kControls) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {

// Reads the reference the page holds (Module.page.reference) and makes its own picture, the one
// the window opens with. Returns an empty text, or what is wrong with the reference.
EMSCRIPTEN_KEEPALIVE const char* tm_make_reference() {
    Session& s = session();
    std::vector<std::uint8_t> file(static_cast<std::size_t>(pageReferenceSize()));
    pageCopyReference(file.data());
    unfilterRows(file);
    auto reference = stimuli::readBitmapFile(file);
    if (!reference) {
        return handOut(reference.error());
    }
    const stimuli::Image& image = reference.value();
    if (image.width() != stimuli::kSide || image.height() != stimuli::kSide) {
        return handOut("the reference image is " + std::to_string(image.width()) + " x " +
                       std::to_string(image.height()) + " pixels, not " +
                       std::to_string(stimuli::kSide) + " x " + std::to_string(stimuli::kSide));
    }
    s.reference = std::move(reference.value());
    s.form.pictures.assign(stimuli::kSetLevels.size(), {});
    s.form.pictures[slotOf(experiment::kReferenceHolder)] =
        canvasPixels(applyMix(s.reference->view(), *stimuli::mixCurves(stimuli::kReferenceLevel)));
    return handOut("");
}

// Makes the thirteen test pictures from the reference by the magenta mix, level by level as the
// set is made (stimuli::makeSet), each mixed image dropped once the canvas has its copy. The page
// asks once the reference is on screen, so the first picture does not wait for the other
// thirteen; every presentation then only draws.
EMSCRIPTEN_KEEPALIVE void tm_make_tests() {
    Session& s = session();
    if (!s.reference) {
        return;
    }
    for (std::size_t slot = 0; slot < stimuli::kSetLevels.size(); ++slot) {
        if (s.form.pictures[slot].empty()) {
            s.form.pictures[slot] = canvasPixels(
                applyMix(s.reference->view(), *stimuli::mixCurves(stimuli::kSetLevels[slot])));
        }
    }
    s.reference.reset();
}

// FormCreate with the page's seed.
EMSCRIPTEN_KEEPALIVE void tm_create(std::uint32_t seed) {
    Session& s = session();
    s.procedure = std::make_unique<experiment::TrialProcedure>(s.form, [seed] { return seed; });
    s.procedure->FormCreate();
}

// The click handlers of the start and next-run buttons: 2 for BitBtn2Click, 3 for BitBtn3Click.
EMSCRIPTEN_KEEPALIVE void tm_click(int button) {
    Session& s = session();
    if (!s.procedure) {
        return;
    }
    if (button == 2) {
        s.procedure->BitBtn2Click();
    } else if (button == 3) {
        s.procedure->BitBtn3Click();
    }
}

// A typed character, one UTF-16 code unit, as the key preview hands it on.
EMSCRIPTEN_KEEPALIVE void tm_key_press(int unit) {
    if (session().procedure) {
        session().procedure->FormKeyPress(static_cast<char16_t>(unit));
    }
}

// The current run's answers in the grid's order, Y, N or - for a level without one: the line the
// threshold tool reads.
EMSCRIPTEN_KEEPALIVE const char* tm_answers_line() {
    std::string line;
    const auto& answers = session().form.cells[experiment::kResponseRow];
    for (std::size_t column = 1; column < answers.size(); ++column) {
        line += answers[column].empty() ? std::string("-") : answers[column];
    }
    return handOut(line);
}

// The current run's levels in the order shown, their labels joined by spaces: the plugin's
// record of a run it has finished, for the host's data. The page never asks, so the order stays
// out of its document.
EMSCRIPTEN_KEEPALIVE const char* tm_run_order() {
    std::string line;
    if (session().procedure) {
        const experiment::RunOrder& order = session().procedure->order();
        for (std::int32_t slot = 1; slot <= experiment::kLevelCount; ++slot) {
            if (!line.empty()) {
                line += ' ';
            }
            const std::int32_t index = order[slot];
            line += index >= 1 && index <= experiment::kLevelCount
                        ? std::string(experiment::kLevels[static_cast<std::size_t>(index - 1)].label)
                        : std::string("-");
        }
    }
    return handOut(line);
}

// A field of the window description's control `name`: 0 caption, 1 left, 2 top, 3 width,
// 4 height, 5 visible, 6 tab order. Numbers come back as decimal text. Empty for an unknown name.
EMSCRIPTEN_KEEPALIVE const char* tm_control(const char* name, int field) {
    const app::ControlDescription* control = controlNamed(name);
    if (!control) {
        return handOut("");
    }
    switch (field) {
    case 0:
        return handOut(std::string(control->caption));
    case 1:
        return handOut(std::to_string(control->left));
    case 2:
        return handOut(std::to_string(control->top));
    case 3:
        return handOut(std::to_string(control->width));
    case 4:
        return handOut(std::to_string(control->height));
    case 5:
        return handOut(control->visible ? "1" : "0");
    case 6:
        return handOut(std::to_string(control->tabOrder));
    default:
        return handOut("");
    }
}

// Texts and figures of the window that belong to no single control.
//   0 the window's title          1 the display's accessible name  2 the grid's accessible name
//   3 the font families, by commas 4 the font's pixel height        5 the grid's column widths
//   6 the grid's row height        7 the grid's line width          8 client width, height
//   9 the copy command's caption
EMSCRIPTEN_KEEPALIVE const char* tm_window(int field) {
    auto join = [](const auto& items) {
        std::string out;
        for (const auto& item : items) {
            if (!out.empty()) {
                out += ",";
            }
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, std::string_view>) {
                out += item;
            } else {
                out += std::to_string(item);
            }
        }
        return out;
    };
    switch (field) {
    case 0:
        return handOut(std::string(tintmeter::kCaptionSetting.empty()
                                       ? app::kDefaultCaption
                                       : tintmeter::kCaptionSetting));
    case 1:
        return handOut(std::string(app::kDisplayAccessibleName));
    case 2:
        return handOut(std::string(app::kGridAccessibleName));
    case 3: {
        std::vector<std::string_view> families{app::kFontName};
        families.insert(families.end(), app::kFontStandIns.begin(), app::kFontStandIns.end());
        // A browser may run anywhere: Windows' Japanese fonts follow for its Japanese text.
        families.insert(families.end(), app::kWindowsJapaneseFontNames.begin(),
                        app::kWindowsJapaneseFontNames.end());
        return handOut(join(families));
    }
    case 4:
        return handOut(std::to_string(app::kFontPixelHeight));
    case 5:
        return handOut(join(app::kGridColumnWidths));
    case 6:
        return handOut(std::to_string(app::kGrid.rowHeight));
    case 7:
        return handOut(std::to_string(app::kGrid.lineWidth));
    case 8:
        return handOut(std::to_string(app::kClientWidth) + "," +
                       std::to_string(app::kClientHeight));
    case 9:
        return handOut(std::string(app::kCopyAnswersCaption));
    default:
        return handOut("");
    }
}

} // extern "C"
