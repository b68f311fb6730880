// The window's keyboard as every face takes it: one table of keys, each in the window as it finds
// it (which control has the focus, whether the next-run button is shown), and what the window
// decides.
#include "window/keys.h"

#include <gtest/gtest.h>
#include <string>

namespace tintmeter::window {
namespace {

constexpr std::size_t row(std::string_view name) {
    return name.empty() ? kNoControl : controlRow(name);
}

// The controls on show as the window opens (BitBtn3 hidden), and with the next-run button shown,
// as at the end of a run.
ShownControls opening() {
    ShownControls shown;
    for (std::size_t r = 0; r < kControls.size(); ++r) {
        shown[r] = kControls[r].visible;
    }
    return shown;
}
ShownControls atTheEnd() {
    ShownControls shown = opening();
    shown[row("BitBtn3")] = true;
    return shown;
}

Key typed(std::u16string text, KeyCode code = KeyCode::Other) {
    return {.code = code, .text = std::move(text)};
}
Key with(Key key, bool shift, bool ctrl, bool alt) {
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    return key;
}
Key held(Key key) {
    key.repeat = true;
    return key;
}
Key composing(KeyCode code, bool shift = false) {
    return {.code = code, .text = u"", .shift = shift, .composing = true};
}

struct Case {
    const char* what;
    Key key;
    const char* focused = "BitBtn2";
    bool endOfRun = false;
    bool repeatsAnswer = true;
    bool ended = false;
    // What the window decides.
    KeyFate fate = KeyFate::Taken;
    std::u16string preview{};
    const char* click = "";
    const char* focus = "";
    const char* release = "";
    bool copy = false;
};

TEST(Keys, EachKeyDoesWhatTheWindowSays) {
    const Key enter = typed(u"\r", KeyCode::Enter);
    const Key space = typed(u" ", KeyCode::Space);
    const Key tab = typed(u"\t", KeyCode::Tab);
    const Case cases[] = {
        // Answers reach the key preview whatever has the focus; the grid does not take them.
        {.what = "y", .key = typed(u"y", KeyCode::Y), .preview = u"y"},
        {.what = "Y", .key = with(typed(u"Y", KeyCode::Y), true, false, false), .preview = u"Y"},
        {.what = "n on the grid", .key = typed(u"n", KeyCode::N), .focused = "StringGrid1",
         .preview = u"n"},
        {.what = "N on the close button", .key = typed(u"N", KeyCode::N), .focused = "BitBtn1",
         .preview = u"N"},
        // Full-width letters are characters like any other: the procedure ignores them, and Ｃ
        // is no access key.
        {.what = "full-width Y", .key = typed(u"Ｙ"), .preview = u"Ｙ"},
        {.what = "full-width C", .key = typed(u"Ｃ"), .preview = u"Ｃ"},
        // The close button's access key C, either case, with or without Alt, whatever has the
        // focus, and the character goes no further.
        {.what = "c", .key = typed(u"c", KeyCode::C), .click = "BitBtn1"},
        {.what = "C", .key = with(typed(u"C", KeyCode::C), true, false, false), .click = "BitBtn1"},
        {.what = "Alt+C", .key = with(typed(u"c", KeyCode::C), false, false, true),
         .focused = "StringGrid1", .click = "BitBtn1"},
        // Alt turns C into another letter on some layouts: the key's place still says C.
        {.what = "Alt+C typing ç", .key = with(typed(u"ç", KeyCode::C), false, false, true),
         .click = "BitBtn1"},
        {.what = "Alt+Shift+C", .key = with(typed(u"C", KeyCode::C), true, false, true),
         .click = "BitBtn1"},
        // A letter with Alt that is no access key is no answer either.
        {.what = "Alt+Y", .key = with(typed(u"y", KeyCode::Y), false, false, true)},
        // An input method holding the key: its place stands in for the letter.
        {.what = "Process at Y", .key = composing(KeyCode::Y), .preview = u"y"},
        {.what = "Process at Shift+N", .key = composing(KeyCode::N, true), .preview = u"N"},
        {.what = "Process at C", .key = composing(KeyCode::C), .click = "BitBtn1"},
        {.what = "Process elsewhere", .key = composing(KeyCode::Other), .fate = KeyFate::ToPlatform},
        // Enter ending what an input method composes is the method's, not the start button's.
        {.what = "Enter while composing", .key = composing(KeyCode::Enter),
         .fate = KeyFate::ToPlatform},
        // Enter clicks a focused button, after the preview has had its character; on the grid it
        // clicks nothing, nor with Shift.
        {.what = "Enter on the start button", .key = enter, .preview = u"\r", .click = "BitBtn2"},
        {.what = "Enter on the next-run button", .key = enter, .focused = "BitBtn3",
         .endOfRun = true, .preview = u"\r", .click = "BitBtn3"},
        {.what = "Enter on the grid", .key = enter, .focused = "StringGrid1", .preview = u"\r"},
        {.what = "Shift+Enter", .key = with(enter, true, false, false), .preview = u"\r"},
        // Space clicks the focused button when it is let go.
        {.what = "Space on the start button", .key = space, .preview = u" ", .release = "BitBtn2"},
        {.what = "Space on the grid", .key = space, .focused = "StringGrid1", .preview = u" "},
        {.what = "Escape", .key = typed(u"\x1b", KeyCode::Escape), .preview = u"\x1b"},
        // Tab goes round the tab order, skipping the hidden controls (Button1 always, BitBtn3
        // until the end of a run).
        {.what = "Tab from close", .key = tab, .focused = "BitBtn1", .preview = u"\t",
         .focus = "BitBtn2"},
        {.what = "Tab from start", .key = tab, .preview = u"\t", .focus = "StringGrid1"},
        {.what = "Tab from the grid", .key = tab, .focused = "StringGrid1", .preview = u"\t",
         .focus = "BitBtn1"},
        {.what = "Tab from the grid, run over", .key = tab, .focused = "StringGrid1",
         .endOfRun = true, .preview = u"\t", .focus = "BitBtn3"},
        {.what = "Shift+Tab from close, run over", .key = with(tab, true, false, false),
         .focused = "BitBtn1", .endOfRun = true, .preview = u"\t", .focus = "BitBtn3"},
        {.what = "Tab from nowhere", .key = tab, .focused = "", .preview = u"\t",
         .focus = "BitBtn1"},
        // The arrows move the focus from a button; on the grid they are the grid's own.
        {.what = "Right on start", .key = typed(u"", KeyCode::Right), .focus = "StringGrid1"},
        {.what = "Up on start", .key = typed(u"", KeyCode::Up), .focus = "BitBtn1"},
        {.what = "Left on the grid", .key = typed(u"", KeyCode::Left), .focused = "StringGrid1",
         .fate = KeyFate::ToControl},
        {.what = "Shift+Down on start", .key = with(typed(u"", KeyCode::Down), true, false, false)},
        // A held key answers at each repeat on the desktop, once where a study asks for that; a
        // held Space clicks once, when let go.
        {.what = "y held", .key = held(typed(u"y", KeyCode::Y)), .preview = u"y"},
        {.what = "y held, once", .key = held(typed(u"y", KeyCode::Y)), .repeatsAnswer = false},
        {.what = "Enter held, once", .key = held(enter), .repeatsAnswer = false},
        {.what = "Space held", .key = held(space), .preview = u" "},
        // The copy keys copy, answer nothing and do not close, even once the session is over;
        // every other chord with Control is the platform's.
        {.what = "Ctrl+C", .key = with(typed(u"\x03", KeyCode::C), false, true, false),
         .copy = true},
        {.what = "Ctrl+Insert", .key = with(typed(u"", KeyCode::Insert), false, true, false),
         .copy = true},
        // A layout with C elsewhere: the letter typed says C, the place does not.
        {.what = "Ctrl+C by its letter", .key = with(typed(u"c"), false, true, false),
         .copy = true},
        {.what = "Ctrl+C, ended", .key = with(typed(u"c", KeyCode::C), false, true, false),
         .ended = true, .copy = true},
        {.what = "Ctrl+Y", .key = with(typed(u"y", KeyCode::Y), false, true, false),
         .fate = KeyFate::ToPlatform},
        {.what = "y, ended", .key = typed(u"y", KeyCode::Y), .ended = true},
        {.what = "F11", .key = typed(u""), .fate = KeyFate::ToPlatform},
    };
    for (const Case& c : cases) {
        KeyContext context{.focused = row(c.focused),
                           .shown = c.endOfRun ? atTheEnd() : opening(),
                           .repeatsAnswer = c.repeatsAnswer,
                           .ended = c.ended};
        const KeyDecision decision = decideKey(c.key, context);
        EXPECT_EQ(decision.fate, c.fate) << c.what;
        EXPECT_EQ(decision.preview, c.preview) << c.what;
        EXPECT_EQ(decision.click, row(c.click)) << c.what;
        EXPECT_EQ(decision.focus, row(c.focus)) << c.what;
        EXPECT_EQ(decision.release, row(c.release)) << c.what;
        EXPECT_EQ(decision.copy, c.copy) << c.what;
    }
}

TEST(Keys, AHiddenOrMissingCloseButtonHasNoAccessKey) {
    ShownControls shown = opening();
    shown[row("BitBtn1")] = false; // a study inside a host has no close button
    const KeyDecision decision =
        decideKey(typed(u"c", KeyCode::C), {.focused = row("BitBtn2"), .shown = shown});
    EXPECT_EQ(decision.click, kNoControl);
    EXPECT_EQ(decision.preview, u"c");
    // Tab order skips it too.
    EXPECT_EQ(nextInTabOrder(row("StringGrid1"), true, shown), row("BitBtn2"));
}

TEST(Keys, AreNamedForFacesThatAreNotCpp) {
    // Each name stands at its code's place in the enumeration.
    const std::pair<std::string_view, KeyCode> cases[] = {
        {"Enter", KeyCode::Enter}, {"Space", KeyCode::Space}, {"Escape", KeyCode::Escape},
        {"Left", KeyCode::Left},   {"Down", KeyCode::Down},   {"Insert", KeyCode::Insert},
        {"C", KeyCode::C},         {"Y", KeyCode::Y},         {"F11", KeyCode::Other},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(keyCodeNamed(name), code) << name;
    }
}

TEST(AccessKey, IsTheLetterAfterASingleAmpersand) {
    const std::pair<std::string_view, char> cases[] = {
        {"閉じる(&C)", 'c'}, {"&Start", 's'},       {"Fish && &Chips", 'c'},
        {"Fish && Chips", '\0'}, {"Trailing&", '\0'}, {"", '\0'},
        {"&&&x", 'x'},       {"&閉", '\0'},
    };
    for (const auto& [caption, key] : cases) {
        EXPECT_EQ(accessKey(caption), key) << caption;
    }
}

} // namespace
} // namespace tintmeter::window
