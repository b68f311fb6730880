#include "window/keys.h"

#include <algorithm>
#include <vector>

namespace tintmeter::window {

namespace {

// The rows that take the focus, in tab order.
const std::vector<std::size_t>& tabStops() {
    static const std::vector<std::size_t> stops = [] {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < kControls.size(); ++row) {
            if (kControls[row].tabOrder != kNoTabStop) {
                rows.push_back(row);
            }
        }
        std::sort(rows.begin(), rows.end(), [](std::size_t a, std::size_t b) {
            return kControls[a].tabOrder < kControls[b].tabOrder;
        });
        return rows;
    }();
    return stops;
}

char16_t foldedAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// The letter of a key known by its place, as typed: upper case with Shift.
char16_t letterOf(KeyCode code, bool shift) {
    char16_t letter = 0;
    switch (code) {
    case KeyCode::C:
        letter = u'c';
        break;
    case KeyCode::N:
        letter = u'n';
        break;
    case KeyCode::Y:
        letter = u'y';
        break;
    case KeyCode::Other:
    case KeyCode::Enter:
    case KeyCode::Space:
    case KeyCode::Tab:
    case KeyCode::Escape:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Insert:
        return 0;
    }
    return shift ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
}

// What the key types as the window takes it. An input method's key stands for the letter at its
// place, so Y and N answer and C closes whatever the method would have made of them; so does a
// letter with Alt (macOS's Option turns C into ç).
std::u16string typedText(const Key& key) {
    if (key.composing || (key.alt && letterOf(key.code, false) != 0)) {
        const char16_t letter = letterOf(key.code, key.shift && !key.alt);
        return letter != 0 ? std::u16string(1, letter) : std::u16string();
    }
    return key.text;
}

// The visible button whose caption marks `unit` as its access key.
std::size_t accessKeyButton(char16_t unit, const ShownControls& shown) {
    const char16_t wanted = foldedAscii(unit);
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        const char marked = accessKey(kControls[row].caption);
        if (isButton(kControls[row].kind) && shown[row] && marked != '\0' &&
            static_cast<char16_t>(marked) == wanted) {
            return row;
        }
    }
    return kNoControl;
}

} // namespace

KeyCode keyCodeNamed(std::string_view name) {
    const auto found = std::find(kKeyCodeNames.begin(), kKeyCodeNames.end(), name);
    return found == kKeyCodeNames.end() ? KeyCode::Other
                                        : static_cast<KeyCode>(found - kKeyCodeNames.begin());
}

std::string_view nameOf(KeyFate fate) {
    switch (fate) {
    case KeyFate::Taken:
        return "Taken";
    case KeyFate::ToControl:
        return "ToControl";
    case KeyFate::ToPlatform:
        return "ToPlatform";
    }
    return "";
}

std::size_t nextInTabOrder(std::size_t from, bool forward, const ShownControls& shown) {
    std::vector<std::size_t> order;
    for (const std::size_t row : tabStops()) {
        if (shown[row]) {
            order.push_back(row);
        }
    }
    if (order.empty()) {
        return kNoControl;
    }
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end()) {
        return order.front();
    }
    const std::size_t index = static_cast<std::size_t>(at - order.begin());
    return order[(index + (forward ? 1 : order.size() - 1)) % order.size()];
}

KeyDecision decideKey(const Key& given, const KeyContext& context) {
    // While an input method composes, only a letter's place says anything: its Enter or Space
    // ends the composing, and is no key of the window's.
    Key key = given;
    if (key.composing && letterOf(key.code, false) == 0) {
        key.code = KeyCode::Other;
    }
    KeyDecision decision;
    // The platform's copy keys, Ctrl+C and Ctrl+Insert (Command+C on a Mac): no answer, and not
    // the close key; they work even once the session is over, the grid being still there to
    // read. Every other chord with Ctrl or Command is the platform's own.
    const bool letterC = key.code == KeyCode::C || key.text == u"c" || key.text == u"C";
    if ((key.ctrl || key.meta) && !key.alt && (letterC || key.code == KeyCode::Insert)) {
        decision.fate = KeyFate::Taken;
        decision.copy = true;
        return decision;
    }
    if (context.ended) {
        decision.fate = KeyFate::Taken; // nothing answers any more
        return decision;
    }
    if (key.ctrl || key.meta) {
        return decision;
    }
    const std::u16string text = typedText(key);
    const bool arrow = key.code == KeyCode::Left || key.code == KeyCode::Right ||
                       key.code == KeyCode::Up || key.code == KeyCode::Down;
    const bool navigation = arrow || key.code == KeyCode::Tab || key.code == KeyCode::Enter ||
                            key.code == KeyCode::Space || key.code == KeyCode::Escape;
    const bool onButton = context.focused < kControls.size() &&
                          isButton(kControls[context.focused].kind) && context.shown[context.focused];
    if (!text.empty() || navigation) {
        decision.fate = KeyFate::Taken;
    }
    if (arrow && !onButton) {
        decision.fate = KeyFate::ToControl; // the grid moves its current cell
    }
    if (key.repeat && !context.repeatsAnswer) {
        return decision;
    }
    // Access keys first, with or without Alt, and the character goes no further.
    if (text.size() == 1) {
        if (const std::size_t button = accessKeyButton(text[0], context.shown);
            button != kNoControl) {
            decision.click = button;
            return decision;
        }
    }
    // Then the key preview, whatever has the focus; a letter with Alt held is a command chord,
    // offered as an access key only.
    if (!key.alt) {
        decision.preview = text;
    }
    // Then the focused control: the keys of a dialog's buttons.
    const bool plain = !key.alt && !key.shift;
    switch (key.code) {
    case KeyCode::Tab:
        if (!key.alt) {
            decision.focus = nextInTabOrder(context.focused, !key.shift, context.shown);
        }
        break;
    case KeyCode::Right:
    case KeyCode::Down:
        if (onButton && plain) {
            decision.focus = nextInTabOrder(context.focused, true, context.shown);
        }
        break;
    case KeyCode::Left:
    case KeyCode::Up:
        if (onButton && plain) {
            decision.focus = nextInTabOrder(context.focused, false, context.shown);
        }
        break;
    case KeyCode::Enter:
        if (onButton && plain) {
            decision.click = context.focused;
        }
        break;
    case KeyCode::Space:
        // Clicked when let go, as a button is; a repeat of the held key arms nothing new.
        if (onButton && !key.alt && !key.repeat) {
            decision.release = context.focused;
        }
        break;
    case KeyCode::Other:
    case KeyCode::Escape: // does nothing: not even cancel a click a held Space has begun
    case KeyCode::Insert:
    case KeyCode::C:
    case KeyCode::N:
    case KeyCode::Y:
        break;
    }
    return decision;
}

} // namespace tintmeter::window
