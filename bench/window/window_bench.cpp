// The experiment window's benchmark build: the program's own main (tintmeter.cpp, compiled
// beside this file unchanged) with the harness hooked in.
#include "experiment/levels.h"
#include "harness.h"

const int bench::kAnswersPerRun = tintmeter::experiment::kLevelCount;
