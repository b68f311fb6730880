// jsPsychTintmeter: the experiment as a jsPsych 8 trial, on the same core and the same form as
// the page. One trial is one run: the reference, a key or the start button, thirteen pictures
// answered by Y or N, the reference again; the participant goes on with the next-run button
// (Enter or Space, as it has the focus), which ends the trial with one row of data. The next
// trial is the next run.
//
// Inside a host's study the participant cannot end the study from here: the form has no close
// button and C is no key of it, the answers leave through the host's data, so the copy command
// is gone too, and the browser asks before a reload or a closed tab ends the study in the
// middle of a run. A held key answers once.
//
// Assembled by web/make_face.py with form.js and core.js into a classic script (defining the
// global jsPsychTintmeter, jsPsych's own as the global jsPsychModule) and an ES module (importing
// jsPsych); both name jsPsych's ParameterType as `ParameterType`.

const pluginTexts = {
  noExact: "この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。",
};

const info = {
  name: "tintmeter",
  version: tintmeterVersion,
  parameters: {
    /** The form's language: ja, de, en, es or fr. Null: the browser's languages, in their
     * order, the first of these; Japanese where none is. */
    language: { type: ParameterType.STRING, default: null },
    /** Whether the grid shows the participant's answers as they are given (the window does). */
    show_answers: { type: ParameterType.BOOL, default: true },
  },
  data: {
    /** The thirteen answers in the grid's order, levels 00 to 60: Y, N or -. The line the
     * page's Ctrl+C copies. */
    answers: { type: ParameterType.STRING },
    /** The thirteen levels in the order shown, two digits each, separated by spaces. */
    order: { type: ParameterType.STRING },
    /** The answers in the order shown: thirteen letters, Y or N. */
    responses: { type: ParameterType.STRING },
    /** The response times in the order shown, whole ms from the start of the frame that first
     * carried the picture to the key, separated by spaces. */
    rt: { type: ParameterType.STRING },
    /** The language the form was shown in. */
    language: { type: ParameterType.STRING },
    /** The browser's devicePixelRatio during the run. */
    device_pixel_ratio: { type: ParameterType.FLOAT },
    /** True when every picture was shown one stored pixel to one device pixel; false when the
     * form had to say it could not be, and showed none. */
    exact_pixels: { type: ParameterType.BOOL },
  },
};


// One core for every trial of the page: its pictures are made once, at the first trial.
let sharedCore = null;
let sharedCoreWithPictures = null;
function coreFor(pictures) {
  if (!sharedCore) sharedCore = tintmeterStartCore();
  if (!pictures) return sharedCore;
  if (!sharedCoreWithPictures) {
    sharedCoreWithPictures = sharedCore.then((core) => tintmeterStartWithPictures(core));
  }
  return sharedCoreWithPictures;
}

// The form of the last trial, out of the page between trials: the next trial in the same
// language and with the same grid reopens it rather than building another, which would take a
// slow machine several frames.
let keptForm = null;

function languageOf(trial) {
  const wanted = trial.language ? [trial.language]
                                : (navigator.languages || [navigator.language || ""]);
  return tintmeterLanguage(wanted, tintmeterTranslations);
}

function seed() {
  const value = new Uint32Array(1);
  crypto.getRandomValues(value);
  return value[0];
}

class TintmeterPlugin {
  constructor(jsPsych) {
    this.jsPsych = jsPsych;
  }

  trial(display_element, trial, on_load) {
    return this.run(display_element, trial, on_load);
  }

  // `onShown()`, where given, hears of every picture once it is on screen (the
  // visual simulation answers it).
  async run(display_element, trial, on_load, onShown = null) {
    const core = await coreFor(true);
    const responses = [], rts = [];
    let onset = null, allExact = true, form = null, finish = null;
    const finished = new Promise((resolve) => { finish = resolve; });
    const run = {
      // Drawn now, on screen from the next frame: a key before that frame answers a picture
      // nobody could have seen yet, and has no time of its own.
      onPicture(frameTime) {
        onset = frameTime;
        if (frameTime !== null && onShown) onShown();
      },
      // Whether the picture answered was on screen one to one.
      onAnswer(text, column, keyTime) {
        if (!form.exact()) allExact = false;
        responses.push(text);
        rts.push(onset === null ? "-" : String(Math.max(0, Math.round(keyTime - onset))));
      },
      onNextRun() {
        finish();
        return true;
      },
    };
    const language = languageOf(trial), showAnswers = Boolean(trial.show_answers);
    if (keptForm && keptForm.core === core && keptForm.language === language &&
        keptForm.showAnswers === showAnswers) {
      form = keptForm.form;
      form.reopen(display_element, run);
    } else {
      if (keptForm) keptForm.form.destroy();
      keptForm = null;
      form = tintmeterForm(core, display_element, Object.assign({
        ids: "tintmeter-", language, translations: tintmeterTranslations,
        texts: { noExact: pluginTexts.noExact }, showAnswers,
        closable: false, copyable: false, repeats: false,
        beforeInput: core.makeTests,
      }, run));
      keptForm = { form, core, language, showAnswers };
    }
    // A reload or a closed tab would lose the study's data so far: the browser asks first,
    // while a run is on screen.
    const askBeforeLeaving = (event) => {
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", askBeforeLeaving);
    requestAnimationFrame(() => setTimeout(core.makeTests, 0));
    on_load();
    try {
      await finished;
      return {
        answers: form.answersLine(),
        order: core.ccall("tm_run_order", "string", [], []),
        responses: responses.join(""),
        rt: rts.join(" "),
        language: form.language,
        device_pixel_ratio: window.devicePixelRatio || 1,
        exact_pixels: allExact && form.exact(),
      };
    } finally {
      window.removeEventListener("beforeunload", askBeforeLeaving);
      form.close();
    }
  }

  simulate(trial, simulation_mode, simulation_options, load_callback) {
    if (simulation_mode === "visual") return this.simulateVisual(trial, simulation_options, load_callback);
    return this.simulateData(trial, simulation_options, load_callback);
  }

  // A participant made up by the simulation: "green" grows likelier as the veil thins (the
  // level rises), with an ex-Gaussian response time.
  simulatedAnswer(level) {
    const green = 1 / (1 + Math.exp(-(level - 30) / 6));
    return {
      key: Math.random() < green ? "y" : "n",
      rt: Math.round(this.jsPsych.randomization.sampleExGaussian(600, 80, 1 / 200, true)),
    };
  }

  // The run the core would give, answered by the made-up participant, with no screen: the same
  // procedure and run order as a real trial, only no form to draw on.
  async simulateData(trial, simulation_options, load_callback) {
    load_callback();
    const core = await coreFor(false);
    const responses = [], rts = [];
    const grid = tintmeterWindow.grid;
    core.page.form = {
      setCell(column, row, text) {
        if (row === grid.responseRow && column >= grid.fixedColumns && text) responses.push(text);
      },
    };
    try {
      core._tm_face(0, 0); // as the trial's form opens: no close button, a held key answers once
      core._tm_create(seed());
      const order = core.ccall("tm_run_order", "string", [], []);
      core._tm_click(tintmeterWindow.roles.start);
      for (const label of order.split(" ")) {
        const answer = this.simulatedAnswer(Number(label));
        rts.push(String(answer.rt));
        tintmeterKey(core, { key: answer.key, code: `Key${answer.key.toUpperCase()}` }, -1);
      }
      const data = this.jsPsych.pluginAPI.mergeSimulationData({
        answers: core.ccall("tm_answers_line", "string", [], []),
        order,
        responses: responses.join(""),
        rt: rts.join(" "),
        language: languageOf(trial),
        device_pixel_ratio: window.devicePixelRatio || 1,
        exact_pixels: true,
      }, simulation_options);
      return data;
    } finally {
      core.page.form = null;
    }
  }

  // The trial as it runs, its keys pressed by the simulation as a participant presses them:
  // each a response time after the picture it answers is on screen. Space to start, thirteen
  // answers, Enter to go on.
  simulateVisual(trial, simulation_options, load_callback) {
    const display_element = this.jsPsych.getDisplayElement();
    const press = (key, delay) => this.jsPsych.pluginAPI.pressKey(key, delay);
    let shown = 0;
    const onShown = () => {
      ++shown;
      if (shown === 1) {
        press(" ", 300); // the reference: start the run
      } else if (shown <= 14) {
        // The levels are the core's secret until the run ends, so the made-up participant
        // answers at random here.
        const answer = this.simulatedAnswer(30);
        press(answer.key, answer.rt);
      } else if (shown === 15) {
        press("Enter", 500); // the reference again: go on
      }
    };
    return this.run(display_element, trial, load_callback, onShown);
  }
}
TintmeterPlugin.info = info;
// The viewport, in CSS pixels, that holds the whole form at devicePixelRatio `ratio`: the
// picture one to one and everything around it. Where the viewport is smaller the form scrolls,
// keeping the focused control and the status in view, but the participant cannot see it whole;
// a study screens for it with jsPsych's browser-check (minimum_width, minimum_height).
// Known from the window description alone, without the core, so that a study can screen a
// participant's window before loading anything: the picture takes its own device pixels, in CSS
// pixels rounded up as the core lays the form out, and the rest of the form is fixed.
TintmeterPlugin.minimumViewport = (ratio = (typeof window !== "undefined" && window.devicePixelRatio) || 1) => ({
  width: tintmeterWindow.client.width,
  height: tintmeterWindow.client.heightBesidePicture +
          Math.ceil(tintmeterWindow.pictureSide / ratio - 1e-9),
});
