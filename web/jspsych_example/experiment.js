// Two runs of tintmeter in a jsPsych 8 study: full screen, a check that the screen can show the
// picture one to one, the instructions, two runs, and the data saved as CSV.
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

// Whether this screen shows the picture one stored pixel to one device pixel. Where it does not
// but zooming the browser out or full screen would, the trial itself says so and waits; where
// nothing would (a screen too short for the picture), the study ends here and says why.
const screenCheck = {
  type: jsPsychBrowserCheck,
  inclusion_function: () => {
    const screen = jsPsychTintmeter.screenCheck();
    return screen.fits || screen.zoom !== null || screen.fullScreen;
  },
  exclusion_message: () => `<p>${jsPsychTintmeter.screenCheck().message}</p>`,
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

const timeline = [fullscreen, screenCheck, instructions, runs];
if (onJatos) jatos.onLoad(() => jsPsych.run(timeline));
else jsPsych.run(timeline);
