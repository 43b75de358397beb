#include "animation_state.h"

namespace drovane {
namespace {

// All dividends are non-negative, so this is the plain remainder.
std::int16_t wrap(int position) { return static_cast<std::int16_t>(position % AnimationState::kFramesPerSet); }

constexpr int kOneBack = AnimationState::kFramesPerSet - 1;

} // namespace

int AnimationState::tick() {
    if (n == kRunBackward) {
        l = wrap(l + kOneBack);
        mm = 0;
        m = 1;
        n = kRunning;
    }
    if (n == kRunForward) {
        l = wrap(l + 1);
        m = 0;
        mm = 1;
        n = kRunning;
    }
    // A step command issued while running only cancels the run: the set
    // direction flag makes up for the step.
    if (n == kStepBack) {
        l = wrap(l + kOneBack + m + mm);
        mm = 0;
        m = 0;
        n = kStopped;
    }
    if (n == kStepForward) {
        // With at most one flag set, l + 1 - m - mm is already 0 or more; the
        // whole set added keeps the dividend non-negative whatever the flags
        // hold (% keeps a negative dividend's sign) and moves nothing.
        l = wrap(l + 1 - m - mm + kFramesPerSet);
        mm = 0;
        m = 0;
        n = kStopped;
    }
    // After the commands n is kStopped or kRunning; a run's step is n itself,
    // one frame forward, only because kRunning is 1.
    if (m == 0 && n != kStopped)
        l = wrap(l + n);
    if (m == 1)
        l = wrap(l + kOneBack);
    return l + kFramesPerSet * hl;
}

} // namespace drovane
