// The experiment window's benchmark build: the program's own main (app/main.cpp, compiled
// beside this file unchanged) with the harness hooked in.
#include "experiment/levels.h"
#include "harness.h"

const int bench::kAnswersPerRun = tintmeter::experiment::kLevelCount;
