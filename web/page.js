// The experiment page: the form on a page of its own, for a participant at the experimenter's
// screen. The language is the experimenter's ?lang=xx, else the browser's; C or the close
// button ends the session; the answers leave only as the line the participant or the
// experimenter copies.
(function () {
  const $ = (id) => document.getElementById(id);

  // Page-only texts: what the desktop window never has to say.
  const pageTexts = {
    ended: "セッションは終了しました。回答の表はまだ読み取り、コピーできます。タブを閉じてください。",
    noExact: "この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。",
    copied: "コピーしました",
    failure: "刺激画像を作れませんでした: ",
  };

  const asked = new URLSearchParams(location.search).get("lang");
  const language = tintmeterLanguage(
    asked ? [asked] : (navigator.languages || [navigator.language || ""]), tintmeterTranslations);
  document.documentElement.lang = language;
  const tr = (source) => (language !== "ja" && tintmeterTranslations[language] &&
                          tintmeterTranslations[language][source]) || source;

  // Answers in the grid that nobody has copied yet: a reload or a closed tab would lose them
  // without a word, so the browser asks first.
  let uncopied = false;
  window.addEventListener("beforeunload", (event) => {
    if (!uncopied) return;
    event.preventDefault();
    event.returnValue = "";
  });

  async function open() {
    const core = await tintmeterStartWithPictures();
    const form = tintmeterForm(core, $("face"), {
      language, translations: tintmeterTranslations,
      texts: { noExact: pageTexts.noExact, copied: pageTexts.copied },
      beforeInput: core.makeTests,
      onAnswer() { uncopied = true; },
      onCopy() { uncopied = false; },
      onClose() {
        $("ended").textContent = tr(pageTexts.ended);
        $("ended").hidden = false;
      },
    });
    document.title = tr(core.ccall("tm_window", "string", ["number"], [0]));
    // The next run empties the grid: what it held was the participant's to copy or leave.
    form.root.querySelector("[data-part=next]").addEventListener("click", () => {
      uncopied = false;
    }, true);
    // The thirteen test pictures are made once the reference is on screen, as the desktop
    // window reads its set in after its first frame; a key or click before then waits for them.
    requestAnimationFrame(() => setTimeout(core.makeTests, 0));
  }

  open().catch((error) => {
    const failure = $("failure");
    failure.textContent = tr(pageTexts.failure) + (error && error.message ? error.message : error);
    failure.hidden = false;
  });
})();
