// Out of sight nobody sees the pace: minimised or on another workspace, the
// program waits in its event pass for the window system, paints nothing and
// takes no processor time; shown again, it goes on from the frame it showed.
// Closing the window while it waits ends it with status 0. (A display server
// that goes away while it waits: LostDisplayServer, wayland_e2e_test.cpp.)
//
// The Windows program learns of both ways under Wine as the window being
// minimised: Wine minimises it when the window manager makes its X11 window
// iconic, which Openbox and KWin do on another workspace too.
#include "drovane_run.h"
#include "e2e_cases.h"
#include "out_of_sight.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace drovane::e2e {
namespace {

enum class Away { Minimised, OnAnotherWorkspace };

struct OutOfSightCase {
    const char* what;
    WindowManagerKind windowManager;
    Away away;
    DROVANE_E2E_PRINTS_WHAT(OutOfSightCase)
};

class OutOfSight : public testing::TestWithParam<OutOfSightCase> {};

void sendAway(DrovaneRun& run, Away away) {
    if (away == Away::Minimised) {
        run.minimise();
    } else {
        run.showWorkspace(1);
    }
}

void bringBack(DrovaneRun& run, Away away) {
    if (away == Away::Minimised) {
        run.activate();
    } else {
        run.showWorkspace(0);
    }
}

std::string listed(const std::vector<int>& holders) {
    std::ostringstream text;
    for (const int holder : holders) {
        text << ' ' << holder;
    }
    return text.str();
}

TEST_P(OutOfSight, PaintsNothingTakesNoProcessorTimeAndGoesOnFromTheFrameItShowed) {
    const OutOfSightCase& c = GetParam();
    DrovaneRun run(c.windowManager, FrameRecording::On);
    ASSERT_EQ(run.recordedHolders(0, 2).size(), 2U) << "the loop never started";

    sendAway(run, c.away);
    ASSERT_TRUE(run.becomesViewable(false)) << "the window manager left the window on the screen";
    std::this_thread::sleep_for(kUntilWaitingUnderX11);
    const std::size_t sentBeforeWaiting = run.recordedCount();
    const Millis before = run.programTime();
    std::this_thread::sleep_for(kWatched);
    const Millis taken = run.programTime() - before;
    ASSERT_EQ(run.exitStatus(0ms), std::nullopt) << "the program ended while out of sight";
    EXPECT_LT(taken, kSpin) << "processor time taken in " << kWatched.count() << " ms out of sight: "
                            << taken.count() << " ms";
    const std::vector<int> sentWhileAway =
        run.recordedHolders(sentBeforeWaiting, run.recordedCount() - sentBeforeWaiting, 0ms);
    EXPECT_TRUE(sentWhileAway.empty()) << "frames painted out of sight:" << listed(sentWhileAway);

    // A tick, and so a returning event pass, while away would have moved the
    // animation on unseen: at a frame a second, several of them.
    const std::size_t sent = run.recordedCount();
    const int last = run.recordedHolders(sent - 1, 1, 0ms).at(0);
    bringBack(run, c.away);
    ASSERT_TRUE(run.becomesViewable(true)) << "the window manager did not show the window again";
    const std::vector<int> next = run.recordedHolders(sent, 1);
    ASSERT_EQ(next.size(), 1U) << "no frame came after the window was shown again";
    EXPECT_EQ(next.front(), stepped(last, 1)) << "frames sent before:" << listed(run.recordedHolders(0, sent, 0ms));

    sendAway(run, c.away);
    ASSERT_TRUE(run.becomesViewable(false)) << "the window manager left the window on the screen";
    std::this_thread::sleep_for(kUntilWaitingUnderX11);
    run.closeFromTaskBar();
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_TRUE(run.windowGone());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, OutOfSight,
    testing::Values(OutOfSightCase{"openbox minimised", WindowManagerKind::Openbox, Away::Minimised},
                    OutOfSightCase{"openbox on another workspace", WindowManagerKind::Openbox,
                                   Away::OnAnotherWorkspace},
                    OutOfSightCase{"kwin minimised", WindowManagerKind::KWin, Away::Minimised}),
    caseName<OutOfSightCase>);

} // namespace
} // namespace drovane::e2e
