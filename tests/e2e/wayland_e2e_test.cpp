#include "wayland_run.h"

#include <gtest/gtest.h>

namespace drovane::e2e {
namespace {

// Where Qt 6.4's own title bar on Wayland puts its maximise button, from the
// top-left of the client area: the button ended the program there.
constexpr int kMaximiseSpotX = 216;
constexpr int kMaximiseSpotY = -15;

TEST(Wayland, ShowsTheFramesAnimatesOutlivesTheMaximiseSpotAndEndsOnEscape) {
    WaylandRun run;
    const int first = run.findPicture();
    ASSERT_NE(first, 0) << "no frame of the frame files in weston's output";

    // Forwards through the set, one position a tick. On a loaded machine a
    // frame under Wayland now and then stays up too briefly to be sampled
    // here (its neighbours are seen about a second apart each): a step of two
    // positions is let pass.
    const std::vector<int> next = run.nextHolders(first, 3);
    ASSERT_EQ(next.size(), 3U) << "the picture does not animate";
    int shown = first;
    for (const int holder : next) {
        EXPECT_TRUE(holder == stepped(shown, 1) || holder == stepped(shown, 2)) << shown << " then " << holder;
        shown = holder;
    }

    run.clickAt(kMaximiseSpotX, kMaximiseSpotY);
    // The click is handled at the end of the pause under way; two more frames
    // in place mean the window went on past it unchanged.
    const std::vector<int> after = run.nextHolders(shown, 2);
    EXPECT_EQ(after.size(), 2U) << "the picture stopped or moved after the click";
    ASSERT_EQ(run.exitStatus(0ms), std::nullopt) << "the click on the title bar ended the program";

    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

} // namespace
} // namespace drovane::e2e
