// The browser edition's core: the experiment's own procedure, run order and magenta mix, and the
// window's own keyboard, layout and session record (window/), behind a small C interface the
// page calls; the procedure's window operations are answered by the page's script. Plain
// exported functions, not generated bindings, so that nothing needs eval under the page's
// Content-Security-Policy.
//
// The page hands over the reference picture as the build stored it (see web/make_face.py), asks
// for the pictures to be made, then hands on its clicks and keys. Pictures stay in this module's
// memory, and so does the run order: the page is handed a picture's pixels to draw and keeps
// nothing of which one it was where the document or a screen reader could show it. The jsPsych
// plugin asks for the order once its run is over, for the host's data.
#include "build_config.h"
#include "experiment/trial_procedure.h"
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/reduce.h"
#include "stimuli/stored_form.h"
#include "window/description.h"
#include "window/description_json.h"
#include "window/host_layout.h"
#include "window/keys.h"
#include "window/session.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace experiment = tintmeter::experiment;
namespace stimuli = tintmeter::stimuli;
namespace window = tintmeter::window;

// Calls into the page, which answers them in its script (Module.page). A picture is handed over
// as a view of its pixels in this module's memory, with its place in the set (kSetLevels' order)
// so that the page can keep one ImageData per picture.
// clang-format off
EM_JS(void, pageShowPicture, (int slot, const std::uint8_t* rgba, int side), {
    Module.page.showPicture(slot, new Uint8ClampedArray(HEAPU8.buffer, rgba, side * side * 4), side);
});
EM_JS(void, pageSetCaption, (int row, const char* text), {
    Module.page.setCaption(row, UTF8ToString(text));
});
EM_JS(void, pageSetVisible, (int row, int visible), {
    Module.page.setVisible(row, visible !== 0);
});
EM_JS(void, pageSetActiveControl, (int row), {
    Module.page.setActiveControl(row);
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

// Where the holder's picture is kept: its level's place in kSetLevels.
std::size_t slotOf(experiment::Holder holder) {
    const auto found =
        std::find(stimuli::kSetLevels.begin(), stimuli::kSetLevels.end(), holder.stimulusLevel);
    return static_cast<std::size_t>(found - stimuli::kSetLevels.begin());
}

// The canvas's form of a picture: red, green, blue and an opaque alpha, rows top first, no
// padding.
std::vector<std::uint8_t> canvasPixels(const stimuli::Image& image) {
    std::vector<std::uint8_t> rgba(std::size_t{4} * static_cast<std::size_t>(image.width()) *
                                   static_cast<std::size_t>(image.height()));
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

// The procedure's window operations, each control named to the page by its row of the window
// description.
class PageForm final : public experiment::FormOps {
public:
    void showPicture(experiment::Holder holder) override {
        lastShown = holder;
        const std::size_t slot = slotOf(holder);
        const auto& set = reducedSide != 0 ? reduced : pictures;
        if (slot < set.size() && !set[slot].empty()) {
            pageShowPicture(static_cast<int>(slot), set[slot].data(),
                            reducedSide != 0 ? reducedSide : stimuli::kSide);
        }
    }
    void setCaption(experiment::Control control, std::string_view text) override {
        const std::string shown = host && control == experiment::Control::StatusLabel
                                      ? window::hostStatus(text)
                                      : std::string(text);
        pageSetCaption(static_cast<int>(window::rowOf(control)), shown.c_str());
    }
    // The order labels lie under the grid on the desktop, never seen; the page has none, so the
    // run order is nowhere in the document.
    void setCaption(experiment::OrderLabel, std::string_view) override {}
    void setVisible(experiment::Control control, bool visible) override {
        const std::size_t row = window::rowOf(control);
        shown[row] = visible;
        pageSetVisible(static_cast<int>(row), visible ? 1 : 0);
    }
    void setActiveControl(experiment::Control control) override {
        pageSetActiveControl(static_cast<int>(window::rowOf(control)));
    }
    void setCell(int column, int row, std::string_view text) override {
        pageSetCell(column, row, std::string(text).c_str());
    }

    // The controls on show, as the keyboard needs to know them: those anyone can see that start
    // visible (and the close button only where the face has one), then as the procedure shows
    // and hides them.
    void open(bool closable) {
        for (std::size_t row = 0; row < window::kControls.size(); ++row) {
            shown[row] = window::kControls[row].visible && window::canBeSeen(row);
        }
        shown[window::kCloseButtonRow] = closable;
    }
    window::ShownControls shown;
    // One picture a level of the set, in the order of kSetLevels, as the canvas takes them; empty
    // until made.
    std::vector<std::vector<std::uint8_t>> pictures;
    // The same, reduced to reducedSide where the host lets a screen too small for them have
    // them smaller; 0: shown as they are.
    std::vector<std::vector<std::uint8_t>> reduced;
    int reducedSide = 0;
    // The pictures shown as they were made, none reduced.
    void showAsMade() {
        reduced.clear();
        reducedSide = 0;
    }
    bool host = false; // the status counts "7 / 13"
    std::optional<experiment::Holder> lastShown; // drawn again when the pictures change size
};

struct Session {
    PageForm page;
    window::RecordedForm form{page};
    window::SessionRecord record;
    std::unique_ptr<experiment::TrialProcedure> procedure;
    std::optional<stimuli::Image> reference; // until the test pictures are made
    bool closable = true;
    bool repeatsAnswer = true;
    bool ended = false;
    // Whether the picture is on screen as the page shows it: where the page could not show it
    // one to one it shows none, and a Y or N then answers nothing.
    bool pictureOnScreen = true;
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

// A decision as the page reads it: {"fate", "click", "focus", "release", "copy"}, each control a
// row of the window description or -1 for none.
std::string decisionJson(const window::KeyDecision& decision) {
    const auto row = [](std::size_t r) {
        return r == window::kNoControl ? std::string("-1") : std::to_string(r);
    };
    return "{\"fate\":\"" + std::string(window::nameOf(decision.fate)) + "\",\"click\":" +
           row(decision.click) + ",\"focus\":" + row(decision.focus) +
           ",\"release\":" + row(decision.release) +
           ",\"copy\":" + (decision.copy ? "true" : "false") + "}";
}

// Reduces each picture made that has no reduced copy yet (the test pictures are made after the
// reference); false where the reduction is refused.
bool reduceMissing(PageForm& page) {
    for (std::size_t slot = 0; slot < page.pictures.size(); ++slot) {
        const std::vector<std::uint8_t>& rgba = page.pictures[slot];
        if (rgba.empty() || !page.reduced[slot].empty()) {
            continue;
        }
        stimuli::Image full(stimuli::kSide, stimuli::kSide);
        for (int y = 0; y < stimuli::kSide; ++y) {
            for (int x = 0; x < stimuli::kSide; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * stimuli::kSide +
                                        static_cast<std::size_t>(x)) * 4;
                full.setPixel(x, y, {rgba[at], rgba[at + 1], rgba[at + 2]});
            }
        }
        auto smaller = stimuli::reduceInLinearLight(full.view(), page.reducedSide, page.reducedSide);
        if (!smaller) {
            return false;
        }
        page.reduced[slot] = canvasPixels(smaller.value());
    }
    return true;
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
    s.page.pictures.assign(stimuli::kSetLevels.size(), {});
    s.page.pictures[slotOf(experiment::kReferenceHolder)] =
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
        if (s.page.pictures[slot].empty()) {
            s.page.pictures[slot] = canvasPixels(
                applyMix(s.reference->view(), *stimuli::mixCurves(stimuli::kSetLevels[slot])));
        }
    }
    s.reference.reset();
    if (s.page.reducedSide != 0 && !reduceMissing(s.page)) {
        s.page.showAsMade();
    }
}

// The face's own choices: whether it shows the close button (a study inside a host has none,
// and so no access key C), whether a held key answers at each repeat, and whether it is laid
// out as a host's trial (the status then counts out of thirteen).
EMSCRIPTEN_KEEPALIVE void tm_face(int closable, int repeatsAnswer, int host) {
    Session& s = session();
    s.closable = closable != 0;
    s.repeatsAnswer = repeatsAnswer != 0;
    s.page.host = host != 0;
}

// Whether the page shows the picture (1) or, unable to show it one to one, none (0).
EMSCRIPTEN_KEEPALIVE void tm_picture_on_screen(int shown) {
    session().pictureOnScreen = shown != 0;
}

// The pictures from now on `side` device pixels square, reduced in linear light from the set as
// made (stimuli::reduceInLinearLight); the picture's own side, or 0, shows them as they are.
// Returns the side in force: the pictures as they are where a side cannot be had.
EMSCRIPTEN_KEEPALIVE int tm_reduce(int side) {
    PageForm& page = session().page;
    if (side <= 0 || side >= stimuli::kSide) {
        page.showAsMade();
        return stimuli::kSide;
    }
    if (page.reducedSide != side) {
        page.reduced.assign(page.pictures.size(), {});
        page.reducedSide = side;
    }
    if (!reduceMissing(page)) {
        page.showAsMade();
        return stimuli::kSide;
    }
    return side;
}

// FormCreate with the page's seed: a new procedure, its controls as the window opens, its session
// open again.
EMSCRIPTEN_KEEPALIVE void tm_create(std::uint32_t seed) {
    Session& s = session();
    s.ended = false;
    s.page.open(s.closable);
    s.procedure = std::make_unique<experiment::TrialProcedure>(s.form, [seed] { return seed; });
    s.procedure->FormCreate();
}

// A click on the button of that row of the window description: its handler runs. The next run
// empties the grid, so with an observer its run joins the session's first.
EMSCRIPTEN_KEEPALIVE void tm_click(int row) {
    Session& s = session();
    if (!s.procedure || row < 0 || static_cast<std::size_t>(row) >= window::kControls.size()) {
        return;
    }
    switch (window::kControls[static_cast<std::size_t>(row)].click) {
    case window::ClickHandler::NoClick:
        break;
    case window::ClickHandler::Button1Click:
        s.procedure->Button1Click();
        break;
    case window::ClickHandler::BitBtn2Click:
        s.procedure->BitBtn2Click();
        break;
    case window::ClickHandler::BitBtn3Click:
        s.record.nextRun(s.form.answersLine());
        s.procedure->BitBtn3Click();
        break;
    }
}

// The participant ended the session (the close button): from now on only the copy keys work.
EMSCRIPTEN_KEEPALIVE void tm_end_session() {
    session().ended = true;
}

// A key pressed, as the page's keydown gives it: what it is for (a name of
// window::kKeyCodeNames), the one or two UTF-16 code units it types (0 for none), its modifiers,
// whether it repeats because held and whether an input method holds it, and the row of the
// focused control (-1 for none). The characters it types reach the procedure's FormKeyPress
// here; the rest of the decision comes back for the page to carry out (decisionJson).
EMSCRIPTEN_KEEPALIVE const char* tm_key(const char* code, int unit0, int unit1, int shift, int ctrl,
                                        int alt, int meta, int repeat, int composing,
                                        int focused) {
    Session& s = session();
    window::Key key{.code = window::keyCodeNamed(code),
                    .text = {},
                    .shift = shift != 0,
                    .ctrl = ctrl != 0,
                    .alt = alt != 0,
                    .meta = meta != 0,
                    .repeat = repeat != 0,
                    .composing = composing != 0};
    for (const int unit : {unit0, unit1}) {
        if (unit != 0) {
            key.text.push_back(static_cast<char16_t>(unit));
        }
    }
    const window::KeyContext context{
        .focused = focused >= 0 ? static_cast<std::size_t>(focused) : window::kNoControl,
        .shown = s.page.shown,
        .repeatsAnswer = s.repeatsAnswer,
        .ended = s.ended};
    const window::KeyDecision decision = window::decideKey(key, context);
    if (s.procedure && s.pictureOnScreen) {
        for (const char16_t unit : decision.preview) {
            s.procedure->FormKeyPress(unit);
        }
    }
    return handOut(decisionJson(decision));
}

// The current run's answers in the grid's order, Y, N or - for a level without one: the line the
// threshold tool reads.
EMSCRIPTEN_KEEPALIVE const char* tm_answers_line() {
    return handOut(session().form.answersLine());
}

// Sets the observer whose every run a copy labels, trimmed; 0 where the name cannot label a
// line (then no observer is set).
EMSCRIPTEN_KEEPALIVE int tm_set_observer(const char* name) {
    const std::optional<std::string> usable = window::observerName(name);
    session().record.setObserver(usable.value_or(""));
    return usable ? 1 : 0;
}

// What the copy command puts on the clipboard: the run in the grid, or with an observer every
// run of the session so far, labelled.
EMSCRIPTEN_KEEPALIVE const char* tm_copied_text() {
    return handOut(session().record.copiedText(session().form.answersLine()));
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

// Where the controls stand at `ratio` device pixels per CSS pixel (window::layoutJson).
EMSCRIPTEN_KEEPALIVE const char* tm_layout(double ratio) {
    return handOut(window::layoutJson(ratio));
}

// The host's layout in a viewport of that many CSS pixels (window::hostLayoutJson), for a
// picture of `pictureSide` device pixels.
EMSCRIPTEN_KEEPALIVE const char* tm_host_layout(double ratio, int width, int height,
                                                int promptLines, int answers, int touch,
                                                int pictureSide) {
    return handOut(window::hostLayoutJson({.ratio = ratio,
                                           .viewportWidth = width,
                                           .viewportHeight = height,
                                           .promptLines = promptLines,
                                           .answers = answers != 0,
                                           .touch = touch != 0,
                                           .pictureSide = pictureSide}));
}

// The picture on show drawn again, as the pictures now are (after tm_reduce).
EMSCRIPTEN_KEEPALIVE void tm_redraw() {
    PageForm& page = session().page;
    if (page.lastShown) {
        page.showPicture(*page.lastShown);
    }
}

// The presentation on show: 0 before a run, 1 to 13 during it, 14 and above after it.
EMSCRIPTEN_KEEPALIVE int tm_presentation() {
    return session().procedure ? session().procedure->nn() : 0;
}

} // extern "C"
