// A study written in TypeScript against the installed package, compiled with `tsc --strict`:
// what a study may write compiles, and each `@ts-expect-error` line is a mistake the declarations
// must refuse (tsc fails on a directive that finds no error, so a declaration gone loose fails
// the test as surely as one gone wrong).
import { initJsPsych } from "jspsych";
import jsPsychTintmeter from "jspsych-tintmeter";
import type { TintmeterData, TintmeterParameters, TintmeterTrial } from "jspsych-tintmeter";

const jsPsych = initJsPsych({
    on_finish() {
        const rows = jsPsych.data.get().filter({ trial_type: jsPsychTintmeter.info.name })
            .values() as TintmeterData[];
        const answers: string = rows[0].answers;
        const order: string = rows[0].order;
        const exact: boolean = rows[0].exact_pixels;
        const language: string = rows[0].language;
        console.log(answers, order, exact, language);

        const rts: (number | null)[] = rows[0].rts;
        const rt: number = rows[0].rt;
        console.log(rts, rt);
        // One row a picture, a jsPsych collection as jsPsych's own data are.
        const pictures: string = jsPsychTintmeter.longForm(jsPsych.data.get()).csv();
        console.log(pictures);
        // @ts-expect-error: the long form is made from a collection, not from rows
        jsPsychTintmeter.longForm(rows);

        // @ts-expect-error: no such field
        console.log(rows[0].answer);
        // @ts-expect-error: answers is a string
        const wrongType: number = rows[0].answers;
        console.log(wrongType);
    },
});

// The viewport the form needs, for a browser-check before the runs.
const needed: { width: number; height: number } = jsPsychTintmeter.minimumViewport();
const atScale = jsPsychTintmeter.minimumViewport(1.5);
console.log(needed.width + atScale.height);
// @ts-expect-error: the ratio is a number
jsPsychTintmeter.minimumViewport("1.5");

// The screen check before the study, and its words for those it turns away.
const screen = jsPsychTintmeter.screenCheck({ show_answers: false });
const admitted: boolean = screen.fits || screen.zoom !== null || screen.fullScreen;
const words: string = screen.message;
console.log(admitted, words);
// @ts-expect-error: no such answer
console.log(screen.fit);

const parameters: TintmeterParameters = { language: "en", show_answers: false };
const byDefault: TintmeterParameters = { language: null };

const run: TintmeterTrial = {
    type: jsPsychTintmeter,
    ...parameters,
    language: () => "de",
    show_answers: jsPsych.timelineVariable("answers shown"),
    data: { block: 1 },
    post_trial_gap: 500,
    on_finish: (data) => console.log(data),
};
const plain: TintmeterTrial = { type: jsPsychTintmeter };

// @ts-expect-error: a misspelt parameter
const misspelt: TintmeterTrial = { type: jsPsychTintmeter, langauge: "en" };
// @ts-expect-error: a parameter of the wrong type
const mistyped: TintmeterTrial = { type: jsPsychTintmeter, show_answers: "yes" };
// @ts-expect-error: a parameter of the wrong type
const wrongLanguage: TintmeterParameters = { language: 7 };
// @ts-expect-error: a trial of this type names its plugin
const typeless: TintmeterTrial = { language: "en" };
console.log(byDefault, misspelt, mistyped, wrongLanguage, typeless);

// jsPsych takes the plugin and its trials where it takes any other's.
jsPsych.run([plain, { timeline: [run], repetitions: 2 }, { type: jsPsychTintmeter, language: "fr" }]);
jsPsych.simulate([run], "data-only");
