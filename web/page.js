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
  const tr = (source) => (language !== "ja" && tintmeterTranslations[language] &&
                          tintmeterTranslations[language][source]) || source;

  // The observer's name, as `tintmeter --observer` takes it: null without ?observer, "" for a
  // name the copied lines cannot carry (the threshold tool ends the name at the first colon).
  function observerName() {
    if (!parameters.has("observer")) return null;
    const name = parameters.get("observer").trim();
    const usable = name !== "" && !/[:\uFF1A\n\r]/.test(name) && !name.startsWith("#");
    return usable ? name : "";
  }
  const observer = observerName();

  // With an observer, each run's line as the next run empties the grid: in the page's memory
  // only, gone with the tab, as the window keeps them.
  const kept = [];
  function sessionText(current) {
    // The run in the grid counts once it has an answer; before any, the empty line says so.
    const runs = kept.length === 0 || /[^-]/.test(current) ? [...kept, current] : kept;
    return runs.map((run) => `${observer}: ${run}\n`).join("");
  }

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
    const form = tintmeterForm(core, $("face"), {
      language, translations: tintmeterTranslations,
      texts: { noExact: pageTexts.noExact, copied: pageTexts.copied },
      beforeInput: core.makeTests,
      onAnswer() { uncopied = true; },
      onCopy() { uncopied = false; },
      copyText: observer ? () => sessionText(form.answersLine()) : undefined,
      onNextRun() {
        // The next run empties the grid: what it held was the participant's to copy or leave,
        // or, with an observer, the session's, still there to copy with the rest.
        if (observer) kept.push(form.answersLine());
        else uncopied = false;
        return false;
      },
      onClose() {
        $("ended").textContent = tr(pageTexts.ended);
        $("ended").hidden = false;
      },
    });
    document.title = tr(core.ccall("tm_window", "string", ["number"], [0]));
    // The thirteen test pictures are made once the reference is on screen, as the desktop
    // window reads its set in after its first frame; a key or click before then waits for them.
    requestAnimationFrame(() => setTimeout(core.makeTests, 0));
  }

  function fail(text) {
    const failure = $("failure");
    failure.textContent = text;
    failure.hidden = false;
  }
  // A name the lines cannot carry opens no session, as the window refuses to start with it:
  // unlabelled or mislabelled runs would be found out only when the class's answers are read.
  if (observer === "") {
    fail(tr(pageTexts.observerRefused) + JSON.stringify(parameters.get("observer")));
  } else {
    open().catch((error) =>
      fail(tr(pageTexts.failure) + (error && error.message ? error.message : error)));
  }
})();
