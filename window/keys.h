// The window's keyboard, decided once for every face: each face turns its platform's key event
// into a Key and carries out the KeyDecision; which key does what is decided here alone.
//
// In the order the window takes a key: an access key (the letter a visible button's caption
// marks, with or without Alt) clicks its button and goes no further; otherwise the characters
// typed reach the key preview (the procedure's FormKeyPress) whichever control has the focus;
// then the focused control: Enter clicks a focused button and Space clicks it when let go, Tab
// and the arrow keys (on a button) move the focus in tab order, skipping hidden controls, and
// Escape does nothing.
#pragma once

#include "window/description.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintmeter::window {

// A key by what it is for, or for C, N and Y by its place on the keyboard (where those letters
// are on a US layout), which a face can know when the character cannot: an input method holds
// it, or Alt turned it into another letter.
enum class KeyCode : std::uint8_t {
    Other,
    Enter, // either Enter key, the keypad's too
    Space,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Insert,
    C,
    N,
    Y,
};

struct Key {
    KeyCode code = KeyCode::Other;
    std::u16string text; // the characters the key types, as the platform gives them
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false; // the Command key, or the Windows key
    bool repeat = false;    // sent again because the key is held down
    bool composing = false; // an input method holds the key: `text` is not what it types
};

inline constexpr std::size_t kNoControl = kControls.size();

using ShownControls = std::bitset<kControls.size()>;

// The window as the key finds it.
struct KeyContext {
    std::size_t focused = kNoControl; // the row of the control with the focus, if any
    ShownControls shown;              // the rows of the controls on show
    // A held key answers at each repeat, as on the desktop; false: once, for a study that wants
    // one answer per press.
    bool repeatsAnswer = true;
    // The session was ended (a page's close button): only the copy keys still work.
    bool ended = false;
};

// What becomes of the key once the window has decided.
enum class KeyFate : std::uint8_t {
    Taken,     // the window's: no control and no platform acts on it
    ToControl, // the focused control's own (the grid's arrows), the window's not
    ToPlatform // neither the window's nor a control's: the platform's shortcuts and keys
};

struct KeyDecision {
    KeyFate fate = KeyFate::ToPlatform;
    std::u16string preview;             // for FormKeyPress, one code unit at a time, in order
    std::size_t click = kNoControl;     // a button to click, after the preview
    std::size_t focus = kNoControl;     // the control to give the focus to
    std::size_t release = kNoControl;   // the button to click when the key is let go, if it then
                                        // still has the focus
    bool copy = false;                  // the copy command

    bool operator==(const KeyDecision&) const = default;
};

KeyDecision decideKey(const Key& key, const KeyContext& context);

// The codes by name, as a face that is not C++ names them ("Enter", "Left", "Y" ...), in the
// order of the enumeration; an unknown name is Other.
inline constexpr std::array<std::string_view, 13> kKeyCodeNames{
    "Other", "Enter", "Space", "Tab", "Escape", "Left", "Right",
    "Up",    "Down",  "Insert", "C",  "N",      "Y"};
KeyCode keyCodeNamed(std::string_view name);
std::string_view nameOf(KeyFate fate);

// The control that Tab (forward) or Shift+Tab gives the focus to from `from`: the next shown
// control of the tab order, round the end; from outside the tab order, its first.
std::size_t nextInTabOrder(std::size_t from, bool forward, const ShownControls& shown);

} // namespace tintmeter::window
