// The participant's language: which of the translations built into the program the window's
// texts are shown in. The window is written in Japanese, and Japanese is what shows where no
// translation applies.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tintmeter::app {

// The language the window's texts are written in.
inline constexpr QStringView kSourceLanguage = u"ja";

// The languages a translation is built in for, as codes ("de", "en"), sorted; Japanese is not
// among them, needing none.
QStringList translatedLanguages();

// The language the window can be shown in that `code` names, or an empty string for none: "de",
// "de_AT", "de-AT" and "de-Latn-AT" name German while no translation for Austria is built in (a
// region or script falls back to the language alone); "ja" and "ja_JP" name Japanese.
QString resolveLanguage(const QString& code);

// The language for the system's interface languages in their order of preference (as
// QLocale::uiLanguages gives them): the first that is Japanese or has a translation; Japanese
// when none does. "C" names no language.
QString chooseLanguage(const QStringList& uiLanguages);

// Makes `language` (a code resolveLanguage returned) the application's, in place of any before:
// every text the window looks up from then on is in it. Japanese takes no translation. Needs the
// application object.
void installLanguage(const QString& language);

} // namespace tintmeter::app
