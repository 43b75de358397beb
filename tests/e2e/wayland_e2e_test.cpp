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

    // One frame a tick, each on the screen through its pause: sampled every
    // few ms, it is seen many times. (A frame that reached weston only with
    // the next one was up for a moment, or not seen at all.)
    const std::vector<Sighting> seen = run.watch(4);
    ASSERT_EQ(seen.size(), 4U) << "the picture does not animate";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].holder, stepped(seen[i - 1].holder, 1));
        EXPECT_GE(seen[i].samples, 20) << "holder " << seen[i].holder;
    }

    run.clickAt(kMaximiseSpotX, kMaximiseSpotY);
    // The click is handled at the end of the pause under way; two more frames
    // in place mean the window went on past it unchanged.
    // (watch() returned as the frame after the last one seen came up.)
    const std::vector<int> after = run.nextHolders(stepped(seen.back().holder, 1), 2);
    EXPECT_EQ(after.size(), 2U) << "the picture stopped or moved after the click";
    ASSERT_EQ(run.exitStatus(0ms), std::nullopt) << "the click on the title bar ended the program";

    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

} // namespace
} // namespace drovane::e2e
