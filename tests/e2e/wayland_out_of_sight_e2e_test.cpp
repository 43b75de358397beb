// Under KWin on Wayland the compositor gives a minimised window no state of
// its own (xdg-shell's `suspended` comes after the version Qt 6.4 takes); it
// stops answering the window's frames, and Qt then reports the window as not
// exposed. The program waits unseen there too, and a task bar's close still
// ends it. Weston hides no window: it has no minimise and keeps answering the
// frames of a covered one.
#include "nested_compositor.h"
#include "out_of_sight.h"
#include "wayland_run.h"

#include "frame_set.h"

#include <gtest/gtest.h>

#include <thread>

namespace drovane::e2e {
namespace {

// Qt notes a frame left unanswered at the event pass after it and acts on it
// at the pass after that: the program waits within three pauses.
constexpr Millis kUntilWaiting = 3 * kStartPause + Millis(500);

// What a task bar does through KWin with the program's window.
const char* const kRestore = R"(workspace.clientList().forEach(function (window) {
    if (window.caption.indexOf("Drovane") === 0) {
        window.minimized = false;
        workspace.activeClient = window;
    }
});)";
const char* const kClose = R"(workspace.clientList().forEach(function (window) {
    if (window.caption.indexOf("Drovane") === 0)
        window.closeWindow();
});)";

// How many positions `to` is on from `from` in the same set; -1 in the other.
int positionsOn(int from, int to) {
    for (int positions = 0; positions < frame_set::kFramesPerSet; ++positions) {
        if (stepped(from, positions) == to) {
            return positions;
        }
    }
    return -1;
}

void minimiseAndAwaitTheWait(WaylandRun& run) {
    run.tapWith(XK_Super_L, XK_Next); // KWin's Minimize Window
    ASSERT_TRUE(run.pictureGone()) << "KWin left the window on the screen";
    std::this_thread::sleep_for(kUntilWaiting);
}

TEST(WaylandUnderKWin, MinimisedTakesNoProcessorTimeAndGoesOnFromTheFrameItShowed) {
    WaylandRun run(CompositorKind::KWin);
    const int first = run.findPicture();
    ASSERT_NE(first, 0) << "no frame of the frame files in KWin's output";
    const std::vector<int> changed = run.nextHolders(first, 1);
    ASSERT_EQ(changed.size(), 1U) << "the loop never started";

    // Right after a frame: the pause under way has about a second to run.
    minimiseAndAwaitTheWait(run);
    const Millis before = run.programTime();
    std::this_thread::sleep_for(kWatched);
    const Millis taken = run.programTime() - before;
    ASSERT_EQ(run.exitStatus(0ms), std::nullopt) << "the program ended while minimised";
    EXPECT_LT(taken, kSpin) << "processor time taken in " << kWatched.count() << " ms minimised: " << taken.count()
                            << " ms";

    ASSERT_TRUE(run.runCompositorScript(kRestore)) << "KWin ran no script";
    const int back = run.findPicture();
    ASSERT_NE(back, 0) << "the window did not come back";
    // Two ticks may go to the hidden window before Qt learns of it, and one
    // comes as it is shown again; an event pass returning all the while would
    // have moved the animation on by a frame a second.
    const int on = positionsOn(changed.front(), back);
    EXPECT_TRUE(on >= 0 && on <= 3) << "holder " << back << " after " << changed.front();
    const std::vector<int> next = run.nextHolders(back, 1);
    ASSERT_EQ(next.size(), 1U) << "the animation did not go on";
    EXPECT_EQ(next.front(), stepped(back, 1));

    minimiseAndAwaitTheWait(run);
    ASSERT_TRUE(run.runCompositorScript(kClose)) << "KWin ran no script";
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

} // namespace
} // namespace drovane::e2e
