// What the window benchmark and its baseline measure, measured the same way in both: the moment
// of the first complete paint, the time from an answer key to the next image painted, and the
// peak resident memory once every image has been shown.
//
// Linked into a program, the harness hooks itself into the application object as it is made,
// so the program's own main runs unchanged. TINTMETER_BENCH names the measurement: "start-up",
// "present COUNT FIRST_KEY_AFTER_MS" or "memory"; without it the program runs as usual. The
// harness acts on the first paint of the widget named "ImageV" and ends the process with the
// figures on stdout.
#pragma once

namespace bench {

// Answers that end a run, after which Enter starts the next (the next-run button then has the
// focus); 0 for a window that takes answers for ever. Each program defines it.
extern const int kAnswersPerRun;

} // namespace bench
