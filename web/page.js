// The experiment page: the form on a page of its own, for a participant at the experimenter's
// screen. The language is the experimenter's ?lang=xx, else the browser's; C or the close
// button ends the session; the answers leave only as the line the participant or the
// experimenter copies, or, with ?observer=NAME, as every run of the session, labelled.
(function () {
  const $ = (id) => document.getElementById(id);

  // Page-only texts: what the desktop window never has to say.
  const pageTexts = {
    ended: "セッションは終了しました。回答の表はまだ読み取り、コピーできます。タブを閉じてください。",
    noExact: "この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。",
    copied: "コピーしました",
    failure: "刺激画像を作れませんでした: ",
    observerRefused: "?observer= の観察者名は使えません。コロン（: ：）と改行を含まず、# で始まらない名前にしてください。指定された名前: ",
  };

  const parameters = new URLSearchParams(location.search);
  const asked = parameters.get("lang");
  const language = tintmeterLanguage(
    asked ? [asked] : (navigator.languages || [navigator.language || ""]), tintmeterTranslations);
  document.documentElement.lang = language;
  const tr = tintmeterTranslator(tintmeterTranslations, language);

  // With ?observer=NAME, a copy carries every run of the session, labelled, as
  // `tintmeter --observer` has it; the core keeps the runs, in the page's memory only, gone with
  // the tab.
  const observer = parameters.has("observer") ? parameters.get("observer") : null;

  // Answers that nobody has copied yet: a reload or a closed tab would lose them without a
  // word, so the browser asks first.
  let uncopied = false;
  window.addEventListener("beforeunload", (event) => {
    if (!uncopied) return;
    event.preventDefault();
    event.returnValue = "";
  });

  async function open() {
    const core = await tintmeterStartWithPictures();
    // A name the lines cannot carry opens no session, as the window refuses to start with it:
    // unlabelled or mislabelled runs would be found out only when the class's answers are read.
    if (observer !== null &&
        !core.ccall("tm_set_observer", "number", ["string"], [observer])) {
      fail(tr(pageTexts.observerRefused) + JSON.stringify(observer));
      return;
    }
    tintmeterForm(core, $("face"), {
      language, translations: tintmeterTranslations,
      texts: { noExact: pageTexts.noExact, copied: pageTexts.copied },
      beforeInput: core.makeTests,
      onAnswer() { uncopied = true; },
      onCopy() { uncopied = false; },
      onNextRun() {
        // The next run empties the grid: what it held was the participant's to copy or leave,
        // or, with an observer, the session's, still there to copy with the rest.
        if (observer === null) uncopied = false;
        return false;
      },
      onClose() {
        $("ended").textContent = tr(pageTexts.ended);
        $("ended").hidden = false;
      },
    });
    document.title = tr(tintmeterWindow.title);
    // The thirteen test pictures are made once the reference is on screen, as the desktop
    // window reads its set in after its first frame; a key or click before then waits for them.
    requestAnimationFrame(() => setTimeout(core.makeTests, 0));
  }

  function fail(text) {
    const failure = $("failure");
    failure.textContent = text;
    failure.hidden = false;
  }
  open().catch((error) =>
    fail(tr(pageTexts.failure) + (error && error.message ? error.message : error)));
})();
