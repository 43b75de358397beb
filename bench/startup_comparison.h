#pragma once

// Start-up and memory of a program against its floor, side by side: both are
// started alternately (program and floor, then floor and program) on one
// private Xvfb under a window manager (Openbox), several times each. For each
// start it measures the time from starting the process to its first frame on
// the screen, and its peak memory (VmHWM) once running; it prints both
// medians and their ratio. Only a ratio measured in one run compares: the
// machines are shared and noisy.

#include "surroundings.h"

#include <functional>
#include <string>

namespace drovane::bench {

// One of the two programs compared: started as `path` with `surroundings`
// (arguments, environment), ended with Escape.
struct Contender {
    std::string name; // as the figures name it
    std::string path;
    e2e::Surroundings surroundings;
};

struct ComparisonSettings {
    int runsEach = 11;   // start-up times have outliers of a scheduler slice or two
    std::string setting; // what the programs run under, for the figures
    bool warmUp = false; // one start of each first, not counted
    // Called once the window manager runs, before the first start, and after
    // the last start while the display still runs.
    std::function<void(const std::string& display)> prepare;
    std::function<void()> finish;
};

// Prints the figures; returns main's exit status (1 when a start showed no frame).
int compareStartups(const Contender& program, const Contender& floor, const ComparisonSettings& settings);

} // namespace drovane::bench
