#include "drovane_run.h"
#include "nested_compositor.h"
#include "out_of_sight.h"
#include "temp_dir.h"
#include "wayland_run.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <thread>

namespace drovane::e2e {
namespace {

// Where Qt 6.4's own title bar on Wayland puts its maximise button, from the
// top-left of the client area: the button ended the program there.
constexpr int kMaximiseSpotX = 216;
constexpr int kMaximiseSpotY = -15;

TEST(Wayland, ShowsTheFramesAnimatesOutlivesTheMaximiseSpotAndEndsOnEscape) {
    WaylandRun run(CompositorKind::Weston);
    const int first = run.findPicture();
    ASSERT_NE(first, 0) << "no frame of the frame files in weston's output";

    // One frame a tick, each on the screen for most of its pause. (A frame
    // that reached weston only with the next one was up for a moment, or not
    // seen at all.)
    const std::vector<Sighting> seen = run.watch(4);
    ASSERT_EQ(seen.size(), 4U) << "the picture does not animate";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].holder, stepped(seen[i - 1].holder, 1));
    }
    const BriefSightings brief = briefSightings(seen, kHalfADefaultPause);
    EXPECT_EQ(brief.shorter, "") << "up for less than half a pause";

    run.clickAt(kMaximiseSpotX, kMaximiseSpotY);
    // The click is handled at the end of the pause under way; two more frames
    // in place mean the window went on past it unchanged.
    // (watch() returned as the frame after the last one seen came up.)
    const std::vector<int> after = run.nextHolders(stepped(seen.back().holder, 1), 2);
    EXPECT_EQ(after.size(), 2U) << "the picture stopped or moved after the click";
    ASSERT_EQ(run.exitStatus(0ms), std::nullopt) << "the click on the title bar ended the program";

    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    if (!brief.untold.empty()) {
        GTEST_SKIP() << "the screen's samples came too far apart to tell how long these were up: " << brief.untold;
    }
}

// Under KDE the compositor draws the title bar (xdg-decoration): one title
// bar, KWin's, and a client area that holds the picture and nothing else.
TEST(WaylandUnderKWin, HasKWinsTitleBarOnlyOutlivesMaximiseAndFullscreenAndEndsOnEscape) {
    WaylandRun run(CompositorKind::KWin);
    ASSERT_NE(run.findPicture(), 0) << "no frame of the frame files in KWin's output";
    const auto window = run.compositorWindow();
    ASSERT_TRUE(window) << "KWin did not say what the window is";
    EXPECT_TRUE(window->decorated) << "KWin draws no title bar for it";
    EXPECT_EQ(window->width, kClientWidth);
    EXPECT_EQ(window->top + window->height - run.picture()->second, kClientHeight)
        << "the frame holds more than KWin's title bar above the picture";

    // KWin's maximise shortcut, and the fullscreen one set up for the test.
    run.tapWith(XK_Super_L, XK_Page_Up);
    run.tapWith(XK_Super_L, XK_f);
    ASSERT_EQ(run.exitStatus(2s), std::nullopt) << "the program ended";
    const int shown = run.findPicture();
    ASSERT_NE(shown, 0) << "the picture is gone";
    EXPECT_EQ(run.nextHolders(shown, 2).size(), 2U) << "the picture stopped";
    const auto after = run.compositorWindow();
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->maximized);
    // Fullscreen is KWin's to grant: the window then goes without its frame, at its own size.
    EXPECT_EQ(after->width, kClientWidth) << "the window changed its size";

    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

TEST(WaylandUnderKWin, AltF4EndsWithStatusZero) {
    WaylandRun run(CompositorKind::KWin);
    const int first = run.findPicture();
    ASSERT_NE(first, 0) << "no frame of the frame files in KWin's output";
    ASSERT_FALSE(run.nextHolders(first, 1).empty()) << "the loop never started";
    run.tapWith(XK_Alt_L, XK_F4);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

// What the program says when the X server goes away under it: Qt's own
// message, with the program's name.
const char* const kX11ConnectionBroke = "drovane: The X11 connection broke (error 1). Did the X11 server die?\n";

// The display server goes away under the running program: one line, with
// the program's name, and status 1, whichever window system it was.
TEST(LostDisplayServer, X11EndsWithOnePrefixedLineAndStatusOne) {
    const TempDir runtime; // else the toolkit warns that there is none
    Surroundings surroundings;
    surroundings.captureStandardError = true;
    surroundings.set = {{"XDG_RUNTIME_DIR", runtime.path().string()}};
    DrovaneRun run(surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.killServer();
    EXPECT_EQ(run.exitStatus(), std::optional<int>(1)) << "134 is an abort";
    EXPECT_EQ(run.standardError(), kX11ConnectionBroke);
}

// While the program waits unseen, blocked on the window system's events.
TEST(LostDisplayServer, X11WhileMinimisedEndsWithOnePrefixedLineAndStatusOne) {
    Surroundings surroundings;
    surroundings.captureStandardError = true;
    DrovaneRun run(WindowManagerKind::Openbox, FrameRecording::Off, surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.minimise();
    ASSERT_TRUE(run.becomesViewable(false)) << "the window manager left the window on the screen";
    std::this_thread::sleep_for(kUntilWaitingUnderX11);
    run.killServer();
    EXPECT_EQ(run.exitStatus(), std::optional<int>(1)) << "134 is an abort";
    EXPECT_EQ(run.standardError(), kX11ConnectionBroke);
}

TEST(LostDisplayServer, WaylandEndsWithOnePrefixedLineAndStatusOne) {
    Surroundings surroundings;
    surroundings.captureStandardError = true;
    WaylandRun run(CompositorKind::Weston, surroundings);
    ASSERT_NE(run.findPicture(), 0) << "no frame of the frame files in weston's output";
    run.killCompositor();
    EXPECT_EQ(run.exitStatus(), std::optional<int>(1)) << "134 is an abort";
    EXPECT_EQ(run.standardError(), "drovane: The Wayland connection broke. Did the Wayland compositor die?\n");
}

} // namespace
} // namespace drovane::e2e
