// Two runs of tintmeter in a jsPsych 8 study: full screen, a check that the window holds the
// form with its picture one to one, the instructions, two runs, and the data saved as CSV.
// As a JATOS component, with JATOS's `<script src="jatos.js"></script>` added to index.html
// before the other scripts, it starts once jatos.js is ready and ends by handing JATOS the data
// instead, as JATOS asks of a jsPsych study.
const onJatos = typeof jatos !== "undefined";
const jsPsych = initJsPsych({
  on_finish() {
    if (onJatos) jatos.endStudy(jsPsych.data.get().json());
    else jsPsych.data.get().localSave("csv", "tintmeter.csv");
  },
});

const fullscreen = {
  type: jsPsychFullscreen,
  fullscreen_mode: true,
  message: "<p>The study runs in full screen, so that its picture fits one to one.</p>",
};

// The viewport the form needs at this screen's scale; a smaller window is asked to grow, and
// the study ends where it cannot.
const needed = jsPsychTintmeter.minimumViewport();
const screen = {
  type: jsPsychBrowserCheck,
  minimum_width: needed.width,
  minimum_height: needed.height,
  window_resize_message: `<p>Please make the browser window larger: the study needs
    ${needed.width} x ${needed.height} pixels.</p>
    <p>Width <span id="browser-check-min-width"></span>, height
    <span id="browser-check-min-height"></span> needed; now
    <span id="browser-check-actual-width"></span> x
    <span id="browser-check-actual-height"></span>.</p>`,
};

const instructions = {
  type: jsPsychHtmlKeyboardResponse,
  stimulus: `<p>You will see a photograph of strawberries thirteen times, under veils of
    different strength, in two rounds.</p>
    <p>Each time, press <b>Y</b> if the strawberries look green to you, <b>N</b> if not.</p>
    <p>Press the space bar to begin.</p>`,
  choices: [" "],
};

const runs = {
  timeline: [{ type: jsPsychTintmeter }],
  repetitions: 2,
};

const timeline = [fullscreen, screen, instructions, runs];
if (onJatos) jatos.onLoad(() => jsPsych.run(timeline));
else jsPsych.run(timeline);
