#pragma once

// What the out-of-sight cases hold the program to, under X11 and Wayland
// alike: once it waits unseen, how long it is watched and how much processor
// time it may take meanwhile.

#include "e2e_clock.h"

namespace drovane::e2e {

// The start pace: a frame, then a count of a second, which the program makes
// whether its window is seen or not.
inline constexpr Millis kStartPause{1000};
// Under X11 the program learns at once that its window went out of sight:
// it finishes the tick and the count under way, and waits in the event pass
// after them.
inline constexpr Millis kUntilWaitingUnderX11 = kStartPause + Millis(500);
// A spin takes nearly all of the time watched, a program that waits next to none.
inline constexpr Millis kWatched{5000};
inline constexpr Millis kSpin{1000};

} // namespace drovane::e2e
