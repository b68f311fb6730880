// Marks a text for Qt's translation tools without Qt. lupdate reads the mark where the text is
// written, in the window's control table and in the procedure's texts; the compiler sees the
// text alone. The window looks each text up in the participant's language when it shows it, and
// the text as written, Japanese, is what shows where no translation applies.
#pragma once

#ifndef QT_TRANSLATE_NOOP
// Written as Qt writes it, so that a Qt header included afterwards repeats the same definition,
// which the language allows.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace tintmeter {

// The one context every text of the window is filed under in the translations: the same
// Japanese text means the same thing wherever the window shows it.
inline constexpr const char* kTranslationContext = "TForm1";

} // namespace tintmeter
