// jsPsychTintmeter: the experiment as a jsPsych 8 trial, on the same core and the same form as
// the page. One trial is one run: the reference, a key or the start button, thirteen pictures
// answered by Y or N, the reference again; the participant goes on with the next-run button
// (Enter or Space, as it has the focus), which ends the trial with one row of data. The next
// trial is the next run.
//
// Inside a host's study the participant cannot end the study from here: the form has no close
// button and C is no key of it, the answers leave through the host's data, so the copy command
// is gone too, and the browser asks before a reload or a closed tab ends the study in the
// middle of a run. A held key answers once, and the key that ends the trial is the trial's
// alone. The form is laid out for the participant's screen (window/host_layout.h), not as the
// window, unless the host asks for the window's layout.
//
// Assembled by web/make_face.py with form.js and core.js into a classic script (defining the
// global jsPsychTintmeter, jsPsych's own as the global jsPsychModule) and an ES module (importing
// jsPsych); both name jsPsych's ParameterType as `ParameterType`.

const pluginTexts = {
  noExact: "この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。",
  tooSmall: "この画面は、刺激画像を1画素ずつ実寸で表示するには小さすぎます。",
  zoomOut: "ブラウザの表示倍率を %1 % に下げてください（Ctrl キーと − キー、Mac では ⌘ キーと − キー）。",
  fullScreen: "全画面表示にしてください（F11 キー、Mac では Control ⌃ と ⌘ と F）。",
  otherScreen: "それでも表示できない場合は、もっと大きな画面でお試しください。",
  goOn: "次へ",
};

const info = {
  name: "tintmeter",
  version: tintmeterVersion,
  parameters: {
    /** The form's language: ja, de, en, es or fr. Null: the host page's `<html lang>`, then
     * the browser's languages, in their order, the first of these; English where none is. */
    language: { type: ParameterType.STRING, default: null },
    /** Whether the grid shows the participant's answers as they are given (the window does).
     * False: no grid at all in the host's layout. */
    show_answers: { type: ParameterType.BOOL, default: true },
    /** "host": the picture with the least around it, fitted to the participant's screen;
     * "window": the desktop window's own layout. */
    layout: { type: ParameterType.STRING, default: "host" },
    /** The line over the picture in the host's layout. Null: the window's two instructions. */
    prompt: { type: ParameterType.STRING, default: null },
    /** The caption of the button that ends the trial after the run. Null: "Next" in the
     * form's language. */
    button_label: { type: ParameterType.STRING, default: null },
    /** Where the screen cannot hold the picture one stored pixel to one device pixel:
     * "refuse" says what would help (a zoom step, full screen, another screen) and waits;
     * "reduce" shows the pictures reduced in linear light to the largest size that fits. */
    too_small: { type: ParameterType.STRING, default: "refuse" },
    /** On-screen Y and N buttons. Null: where the only pointer is coarse (a touch screen). */
    touch_buttons: { type: ParameterType.BOOL, default: null },
    /** CSS pixels per millimetre of this screen, for the picture's size and visual angle. Null:
     * from the study's last virtual-chinrest trial, where there is one. */
    pixels_per_mm: { type: ParameterType.FLOAT, default: null },
    /** Viewing distance in millimetres for the visual angle. Null: from virtual-chinrest. */
    viewing_distance_mm: { type: ParameterType.FLOAT, default: null },
  },
  data: {
    /** The thirteen answers in the grid's order, levels 00 to 60: Y, N or -. The line the
     * page's Ctrl+C copies and tintmeter-threshold reads. */
    answers: { type: ParameterType.STRING },
    /** The thirteen levels in the order shown, two digits each, separated by spaces. */
    order: { type: ParameterType.STRING },
    /** The levels in the order shown, as numbers. */
    levels: { type: ParameterType.INT, array: true },
    /** The answers in the order shown: thirteen letters, Y, N or - for a picture passed over. */
    responses: { type: ParameterType.STRING },
    /** Response times in the order shown, whole ms from the start of the frame that first
     * carried the picture to the key; null for a picture passed over or answered before it
     * reached the screen. */
    rts: { type: ParameterType.INT, array: true },
    /** Whether the page was hidden, lost the focus or left full screen while each picture was
     * on screen, in the order shown. */
    interrupted: { type: ParameterType.BOOL, array: true },
    /** How many pictures were interrupted. */
    interruptions: { type: ParameterType.INT },
    /** How many pictures were passed over (Enter or Space on the start button). */
    passed_over: { type: ParameterType.INT },
    /** ms from the reference's return after the run to the press that ended the trial. */
    rt: { type: ParameterType.INT },
    /** The run's number among this page's tintmeter trials, from 1. */
    run: { type: ParameterType.INT },
    /** The language the form was shown in. */
    language: { type: ParameterType.STRING },
    /** "host" or "window", as the parameter asked. */
    layout: { type: ParameterType.STRING },
    /** In the host's layout: "stacked" (the controls under the picture) or "beside". */
    arrangement: { type: ParameterType.STRING },
    /** True when every picture was shown one stored pixel to one device pixel at full size. */
    exact_pixels: { type: ParameterType.BOOL },
    /** The side shown over the picture's own: 1, or less where it was reduced. */
    reduction: { type: ParameterType.FLOAT },
    /** The picture's side as shown, in device pixels. */
    picture_px: { type: ParameterType.INT },
    /** The picture's side on screen in mm and in degrees of visual angle; null where the
     * screen's pixel size or the distance is not known. */
    picture_mm: { type: ParameterType.FLOAT },
    picture_deg: { type: ParameterType.FLOAT },
    /** The browser's devicePixelRatio during the run. */
    device_pixel_ratio: { type: ParameterType.FLOAT },
    /** The screen and the viewport in CSS pixels (times device_pixel_ratio for device pixels). */
    screen_width: { type: ParameterType.INT },
    screen_height: { type: ParameterType.INT },
    viewport_width: { type: ParameterType.INT },
    viewport_height: { type: ParameterType.INT },
    /** The median frame interval, ms, timed while the reference was up before and after the
     * run. */
    refresh_ms: { type: ParameterType.FLOAT },
    /** Frames missed in bringing the test pictures to the screen: for each, the whole frame
     * intervals it waited past the next frame after it was drawn. */
    frames_missed: { type: ParameterType.INT },
    /** CSS color-gamut: "srgb", "p3" or "rec2020" (Firefox says "srgb" on any display). */
    color_gamut: { type: ParameterType.STRING },
    /** Whether this browser converts the canvas from sRGB to the display's profile: true in
     * Chromium, false in Firefox by default, null where not known. */
    canvas_color_managed: { type: ParameterType.BOOL },
  },
  citations: {
    apa: "The tintmeter developers. (2026). tintmeter: a colour-constancy threshold by the method of constant stimuli (Version " + tintmeterVersion + ") [Computer software]. https://tintmeter.example ",
    bibtex: "@software{tintmeter, author = {{The tintmeter developers}}, title = {tintmeter: a colour-constancy threshold by the method of constant stimuli}, year = {2026}, version = {" + tintmeterVersion + "}, url = {https://tintmeter.example}} ",
  },
};

// The per-picture fields of a row, in the order shown; the rest of a row is the run's.
const perPicture = ["levels", "responses", "rts", "interrupted"];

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

// The form of the last trial, out of the page between trials: the next trial with the same
// options reopens it rather than building another, which would take a slow machine several
// frames.
let keptForm = null;
let runsSoFar = 0;

// A host's study is in the host's language: its page's, then its participant's browser's, then
// English, never the window's Japanese unasked.
function languageOf(trial) {
  const wanted = trial.language ? [trial.language]
    : [document.documentElement.lang, ...(navigator.languages || [navigator.language || ""])]
        .filter(Boolean);
  return tintmeterLanguage(wanted, tintmeterTranslations, "en");
}

// The run order's seed from Math.random, so that jsPsych.randomization.setSeed repeats a study's
// orders; unseeded, Math.random is as random as a run order needs.
function seed() {
  return Math.floor(Math.random() * 0x100000000) >>> 0;
}

// Whether the host's layout holds a picture of `side` device pixels in a viewport of `width` x
// `height` CSS pixels at `ratio`, in either arrangement.
function hostFits(width, height, ratio, side, answers, touch) {
  const needed = minimumViewport(ratio, { show_answers: answers, touch_buttons: touch }, side);
  return (width >= needed.width && height >= needed.height) ||
         (width >= needed.beside.width && height >= needed.beside.height);
}

function coarseOnly() {
  return typeof matchMedia === "function" && matchMedia("(any-pointer: coarse)").matches &&
         !matchMedia("(any-pointer: fine)").matches;
}

// What the screen allows, for a check before the study and for the trial itself: whether the
// picture fits one to one, and where not, the largest side that fits, the zoom step that would
// fit it (browsers' steps from 100 %), whether full screen would, and the words that say so.
function screenCheck(options = {}) {
  // What is not given is this browser's own, asked only then.
  const o = Object.assign({ show_answers: true, touch_buttons: null, language: null }, options);
  const asked = {
    width: () => document.documentElement.clientWidth,
    height: () => document.documentElement.clientHeight,
    ratio: () => window.devicePixelRatio || 1,
    screenWidth: () => window.screen.width,
    screenHeight: () => window.screen.height,
    fullScreen: () => Boolean(document.fullscreenElement),
  };
  for (const [name, ask] of Object.entries(asked)) if (o[name] === undefined) o[name] = ask();
  const touch = o.touch_buttons === null ? coarseOnly() : Boolean(o.touch_buttons);
  const answers = Boolean(o.show_answers);
  const side = tintmeterWindow.pictureSide;
  const fits = (w, h, r, s) => hostFits(w, h, r, s, answers, touch);
  const result = { fits: fits(o.width, o.height, o.ratio, side), largestSide: 0, zoom: null,
                   fullScreen: false, message: "" };
  for (let s = side; s > 0 && !result.largestSide; --s) {
    if (fits(o.width, o.height, o.ratio, s)) result.largestSide = s;
  }
  if (result.fits) return result;
  // The least that would help: full screen alone; else a zoom step in this window; else both.
  const zoomIn = (width, height) => tintmeterWindow.host.zoomOutSteps.find((percent) => {
    const z = percent / 100;
    return fits(Math.floor(width / z + 1e-9), Math.floor(height / z + 1e-9), o.ratio * z, side);
  }) || null;
  if (!o.fullScreen && fits(o.screenWidth, o.screenHeight, o.ratio, side)) {
    result.fullScreen = true;
  } else {
    result.zoom = zoomIn(o.width, o.height);
    if (result.zoom === null && !o.fullScreen) {
      result.zoom = zoomIn(o.screenWidth, o.screenHeight);
      result.fullScreen = result.zoom !== null;
    }
  }
  const language = o.language || languageOf({ language: null });
  const tr = tintmeterTranslator(tintmeterTranslations, language);
  const words = [tr(pluginTexts.tooSmall)];
  if (result.fullScreen) words.push(tr(pluginTexts.fullScreen));
  if (result.zoom) words.push(tr(pluginTexts.zoomOut).replace("%1", String(result.zoom)));
  words.push(tr(pluginTexts.otherScreen));
  result.message = words.join(" ");
  return result;
}

// The display as this browser reports it: the gamut it claims, and whether it colour-manages a
// canvas, which no page can ask it and is known per browser.
function colorGamut() {
  for (const gamut of ["rec2020", "p3", "srgb"]) {
    if (typeof matchMedia === "function" && matchMedia(`(color-gamut: ${gamut})`).matches) return gamut;
  }
  return null;
}
function canvasColorManaged() {
  const agent = navigator.userAgent || "";
  if (/Firefox\//.test(agent)) return false;
  if (/Chrom(e|ium)\//.test(agent)) return true;
  return null;
}

// The screen's pixel size and the viewing distance: the trial's own, or the study's last
// virtual-chinrest measurement.
function physicalScreen(jsPsych, trial) {
  let pxPerMm = trial.pixels_per_mm, distance = trial.viewing_distance_mm;
  if (pxPerMm === null || distance === null) {
    const measured = jsPsych.data.get().filter({ trial_type: "virtual-chinrest" }).last(1).values()[0];
    if (measured) {
      if (pxPerMm === null && typeof measured.px2mm === "number") pxPerMm = measured.px2mm;
      if (distance === null && typeof measured.view_dist_mm === "number") distance = measured.view_dist_mm;
    }
  }
  return { pxPerMm, distance };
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
    const count = tintmeterWindow.grid.columnWidths.length - tintmeterWindow.grid.fixedColumns;
    const rts = new Array(count).fill(null), interrupted = new Array(count).fill(false);
    const side = tintmeterWindow.pictureSide;
    let onset = null, endOnset = null, endPress = null, allExact = true, form = null;
    let finish = null, shownSide = side, layout = null;
    const finished = new Promise((resolve) => { finish = resolve; });
    const host = trial.layout !== "window";
    const touch = host && (trial.touch_buttons === null ? coarseOnly() : Boolean(trial.touch_buttons));
    const showAnswers = Boolean(trial.show_answers);
    const presentation = () => core._tm_presentation();
    const onTest = () => presentation() >= 1 && presentation() <= count;
    // The frame interval, timed while the reference is up (before and after the run): a frame
    // callback of its own every frame while the test pictures are up would make the browser
    // produce every display frame, and a key's picture wait for the next one instead of being
    // drawn at once. While they are up, the frames that carried them are timed instead
    // (`latencies`: from a picture drawn to the frame that showed it).
    const intervals = [], latencies = [];
    let lastFrame = null, frames = 0, timing = false, drawnAt = null;
    const frame = (time) => {
      if (onTest()) {
        timing = false;
        return;
      }
      if (lastFrame !== null) intervals.push(time - lastFrame);
      lastFrame = time;
      frames = requestAnimationFrame(frame);
    };
    const timeFrames = () => {
      if (timing) return;
      timing = true;
      lastFrame = null;
      frames = requestAnimationFrame(frame);
    };
    timeFrames();
    // An interruption while a test picture is up marks that picture.
    const interrupt = () => {
      if (onTest()) interrupted[presentation() - 1] = true;
    };
    const onVisibility = () => { if (document.hidden) interrupt(); };
    let wasFullScreen = Boolean(document.fullscreenElement);
    const onFullScreen = () => {
      if (wasFullScreen && !document.fullscreenElement) interrupt();
      wasFullScreen = Boolean(document.fullscreenElement);
    };
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("blur", interrupt);
    document.addEventListener("fullscreenchange", onFullScreen);
    // Where the screen cannot hold the picture one to one, the host's choice: say what would
    // help and show none, or show it reduced to the largest size that fits.
    const applyPolicy = () => {
      if (!form || !host || !layout) return;
      const check = screenCheck({ show_answers: showAnswers, touch_buttons: touch,
                                  language: form.language });
      const wanted = check.fits || trial.too_small !== "reduce" ? side : check.largestSide;
      if (wanted > 0 && wanted !== shownSide) {
        shownSide = wanted;
        form.setPictureSide(wanted); // lays the form out again, and so comes back here
        return;
      }
      form.withhold(layout.fits ? null : check.message);
    };
    const run = {
      // Drawn now, on screen from the next frame: a key before that frame answers a picture
      // nobody could have seen yet, and has no time of its own.
      onPicture(frameTime) {
        if (onTest()) {
          onset = frameTime;
          if (frameTime === null) drawnAt = performance.now();
          else if (drawnAt !== null) latencies.push(frameTime - drawnAt);
          if (frameTime !== null && document.hidden) interrupt();
        } else if (presentation() > count) {
          endOnset = frameTime;
          if (frameTime !== null) timeFrames();
        }
        if (frameTime !== null && onShown) onShown();
      },
      onAnswer(text, column, keyTime) {
        if (!form.exact()) allExact = false;
        const k = presentation();
        if (k >= 1 && k <= count && onset !== null) rts[k - 1] = Math.max(0, Math.round(keyTime - onset));
      },
      onNextRun() {
        endPress = performance.now();
        finish();
        return true;
      },
      onLayout(made) {
        layout = made;
        applyPolicy();
      },
    };
    const language = languageOf(trial);
    const options = {
      ids: "tintmeter-", language, translations: tintmeterTranslations,
      texts: { noExact: pluginTexts.noExact }, showAnswers, host, touch,
      prompt: trial.prompt,
      nextCaption: trial.button_label !== null ? trial.button_label : host ? pluginTexts.goOn : null,
      closable: false, copyable: false, repeats: false,
      beforeInput: core.makeTests,
    };
    const key = JSON.stringify([language, showAnswers, host, touch, trial.prompt]);
    if (keptForm && keptForm.core === core && keptForm.key === key) {
      form = keptForm.form;
      form.reopen(display_element, Object.assign(options, run));
    } else {
      if (keptForm) keptForm.form.destroy();
      keptForm = null;
      form = tintmeterForm(core, display_element, Object.assign(options, run));
      keptForm = { form, core, key };
    }
    shownSide = form.pictureSide();
    applyPolicy();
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
      const order = core.ccall("tm_run_order", "string", [], []);
      const answers = form.answersLine();
      return this.row({
        answers, order, rts, interrupted,
        rt: endOnset !== null && endPress !== null ? Math.max(0, Math.round(endPress - endOnset)) : null,
        language: form.language, layout: host ? "host" : "window",
        arrangement: host && layout ? layout.arrangement : null,
        exact_pixels: allExact && form.exact() && shownSide === side,
        picture_px: shownSide, intervals, latencies,
      }, trial);
    } finally {
      cancelAnimationFrame(frames);
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener("blur", interrupt);
      document.removeEventListener("fullscreenchange", onFullScreen);
      window.removeEventListener("beforeunload", askBeforeLeaving);
      form.close();
    }
  }

  // A run's row: the per-picture fields in the order shown, each in line with `levels`.
  row(run, trial) {
    const labels = run.order.split(" ");
    const levels = labels.map(Number);
    // The answers line is in the grid's order, one column a level, in the levels' order.
    const columnOf = tintmeterWindow.levels;
    const responses = labels.map((label) => run.answers[columnOf.indexOf(label)] || "-").join("");
    const median = (values) => {
      if (!values.length) return null;
      const sorted = [...values].sort((a, b) => a - b);
      return sorted[Math.floor(sorted.length / 2)];
    };
    const refresh = median(run.intervals || []);
    // A picture drawn reaches the screen in the next frame, within one interval; each further
    // whole interval it waited is a frame missed.
    const missed = refresh === null ? 0 : (run.latencies || []).reduce(
      (sum, latency) => sum + Math.max(0, Math.floor(latency / refresh)), 0);
    const ratio = window.devicePixelRatio || 1;
    const { pxPerMm, distance } = physicalScreen(this.jsPsych, trial);
    const mm = pxPerMm ? run.picture_px / ratio / pxPerMm : null;
    const deg = mm !== null && distance ? 2 * Math.atan(mm / 2 / distance) * 180 / Math.PI : null;
    const round = (value, places) => value === null ? null : Number(value.toFixed(places));
    runsSoFar += 1;
    return {
      answers: run.answers,
      order: run.order,
      levels,
      responses,
      rts: run.rts,
      interrupted: run.interrupted,
      interruptions: run.interrupted.filter(Boolean).length,
      passed_over: [...responses].filter((r) => r === "-").length,
      rt: run.rt,
      run: runsSoFar,
      language: run.language,
      layout: run.layout,
      arrangement: run.arrangement,
      exact_pixels: run.exact_pixels,
      reduction: round(run.picture_px / tintmeterWindow.pictureSide, 4),
      picture_px: run.picture_px,
      picture_mm: round(mm, 1),
      picture_deg: round(deg, 2),
      device_pixel_ratio: ratio,
      // window.screen: a host's script may have a global of its own named screen.
      screen_width: window.screen.width,
      screen_height: window.screen.height,
      viewport_width: document.documentElement.clientWidth,
      viewport_height: document.documentElement.clientHeight,
      refresh_ms: round(refresh, 2),
      frames_missed: missed,
      color_gamut: colorGamut(),
      canvas_color_managed: canvasColorManaged(),
    };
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
    core.page.form = null;
    try {
      // As the trial's form opens: no close button, a held key answers once.
      core._tm_face(0, 0, trial.layout !== "window" ? 1 : 0);
      core._tm_picture_on_screen(1);
      core._tm_create(seed());
      const order = core.ccall("tm_run_order", "string", [], []);
      core._tm_click(tintmeterWindow.roles.start);
      const rts = [];
      for (const label of order.split(" ")) {
        const answer = this.simulatedAnswer(Number(label));
        rts.push(answer.rt);
        tintmeterKey(core, { key: answer.key, code: `Key${answer.key.toUpperCase()}` }, -1);
      }
      const row = this.row({
        answers: core.ccall("tm_answers_line", "string", [], []), order, rts,
        interrupted: rts.map(() => false),
        rt: Math.round(this.jsPsych.randomization.sampleExGaussian(500, 60, 1 / 200, true)),
        language: languageOf(trial), layout: trial.layout !== "window" ? "host" : "window",
        arrangement: null, exact_pixels: true, picture_px: tintmeterWindow.pictureSide,
        intervals: [], latencies: [],
      }, trial);
      return this.jsPsych.pluginAPI.mergeSimulationData(row, simulation_options);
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
TintmeterPlugin.screenCheck = screenCheck;

// The study's tintmeter rows in long form: one row a picture, in the order shown, with the run's
// other fields beside it (the host's own too), as a jsPsych data collection (`.csv()`,
// `.values()`). `collection` is jsPsych's data, or a part of it: jsPsych.data.get().
TintmeterPlugin.longForm = (collection) => {
  const long = collection.filterCustom(() => false);
  for (const row of collection.filter({ trial_type: info.name }).values()) {
    const shared = {};
    for (const [name, value] of Object.entries(row)) {
      if (!perPicture.includes(name) && !["answers", "order", "rt"].includes(name)) shared[name] = value;
    }
    row.levels.forEach((level, index) => {
      const response = row.responses[index];
      long.push(Object.assign({}, shared, {
        presentation: index + 1,
        level,
        response: response === "-" ? null : response,
        rt: row.rts[index],
        interrupted: row.interrupted[index],
        passed_over: response === "-",
      }));
    });
  }
  return long;
};
// The viewport, in CSS pixels, that holds the trial at devicePixelRatio `ratio` with the picture
// one to one, in the layout `options` choose ({layout, show_answers, touch_buttons}, as the
// trial's parameters): for the host's, the controls under the picture, and in `beside` the
// controls beside it, which a wide and short screen holds instead. For the window's, the whole
// form; where the viewport is smaller the form scrolls, keeping the focused control and the
// status in view. Known from the window description alone, without the core, so that a study
// can screen a participant's window before loading anything (jsPsych's browser-check).
function minimumViewport(ratio = (typeof window !== "undefined" && window.devicePixelRatio) || 1,
                         options = {}, side = tintmeterWindow.pictureSide) {
  const box = Math.ceil(side / ratio - 1e-9);
  if (options.layout === "window") {
    return { width: tintmeterWindow.client.width,
             height: tintmeterWindow.client.heightBesidePicture + box };
  }
  const touch = options.touch_buttons === undefined || options.touch_buttons === null
    ? coarseOnly() : Boolean(options.touch_buttons);
  const answers = options.show_answers === undefined ? true : Boolean(options.show_answers);
  const m = tintmeterWindow.host.minimum[(answers ? "answers" : "plain") + (touch ? "Touch" : "")];
  return {
    width: Math.max(m.stackedWidth, box + m.stackedWidthBesidePicture),
    height: box + m.stackedHeightBesidePicture,
    beside: { width: box + m.besideWidthBesidePicture,
              height: Math.max(box, m.besideColumnHeight) + m.besideHeightBesidePicture },
  };
}
TintmeterPlugin.minimumViewport = minimumViewport;
