// The Qt program under the compositing window managers of KDE and GNOME on
// X11: its first frames reach the screen, which the window manager draws.
#include "drovane_run.h"
#include "e2e_cases.h"
#include "window_manager_case.h"

#include <gtest/gtest.h>

#include <string>

namespace drovane::e2e {
namespace {

class StartingUnderACompositingWindowManager : public testing::TestWithParam<WindowManagerCase> {};

// What the screen showed of the start run's first frames, as far as it falls
// short: frame 2 first and the frames after it in turn, each seen in most of
// the samples taken until the next one shows. Empty when nothing does.
std::string firstFramesFallingShort(DrovaneRun& run) {
    // Holder 1 may show while loading, and the sighting of the last holder
    // ends when the next comes up: four sightings after it.
    auto seen = run.watchScreen(5, 30s);
    if (!seen.empty() && seen.front().holder == 1) {
        seen.erase(seen.begin());
    }
    if (seen.size() < 3) {
        return "fewer frames came than asked for";
    }
    std::string shortfall;
    for (std::size_t i = 0; i < 3; ++i) {
        const Sighting& s = seen[i];
        if (s.holder != static_cast<int>(i) + 2) {
            shortfall += "holder " + std::to_string(s.holder) + " came in place of " + std::to_string(i + 2) + ". ";
        }
        // Two thirds of the samples at least.
        if (s.samples <= 2 * s.unreadable) {
            shortfall += "holder " + std::to_string(s.holder) + " seen in " + std::to_string(s.samples) +
                         " samples, no frame in " + std::to_string(s.unreadable) + ". ";
        }
    }
    return shortfall;
}

// A compositing window manager draws the screen itself, from the window's
// pixels, once it takes the window for ready, and at its own pace: how soon
// it first shows a new window is its own, and on a machine busy enough it
// misses the first pause. A start that shows the fault above does so every
// time; one of three starts must show none.
TEST_P(StartingUnderACompositingWindowManager, PutsEachOfTheFirstFramesOnTheScreenForMostOfItsPause) {
    constexpr int kStarts = 3;
    std::string shortfalls;
    for (int start = 1; start <= kStarts; ++start) {
        DrovaneRun run(GetParam().windowManager);
        const std::string shortfall = firstFramesFallingShort(run);
        if (shortfall.empty()) {
            return;
        }
        shortfalls += "start " + std::to_string(start) + ": " + shortfall + "\n";
    }
    FAIL() << shortfalls;
}

INSTANTIATE_TEST_SUITE_P(Desktops, StartingUnderACompositingWindowManager,
                         testing::Values(WindowManagerCase{"kwin", WindowManagerKind::KWinCompositing},
                                         WindowManagerCase{"mutter", WindowManagerKind::Mutter}),
                         caseName<WindowManagerCase>);

} // namespace
} // namespace drovane::e2e
