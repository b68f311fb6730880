// Which language a face speaks, the same way in every face: the experiment page, the plugin and
// the threshold page.

// The language: the first of `wanted` (language tags, most wanted first) that has a
// translation; `fallback` where none has one: Japanese, the window's own, unless a face says
// otherwise.
function tintmeterLanguage(wanted, translations, fallback = "ja") {
  for (const tag of wanted) {
    const primary = String(tag).toLowerCase().split(/[-_]/)[0];
    if (primary === "ja") return "ja";
    if (Object.prototype.hasOwnProperty.call(translations, primary)) return primary;
  }
  return fallback;
}

// A face's texts in `language`: each source text's translation, or the source itself (Japanese,
// or a text with no translation).
function tintmeterTranslator(translations, language) {
  const table = (language !== "ja" && translations[language]) || {};
  return (source) => table[source] || source;
}
