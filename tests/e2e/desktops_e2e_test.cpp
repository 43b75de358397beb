// The program under the X11 window managers of the desktops people run: its
// first frames are on the screen as soon as the window is; each may close it
// (Alt+F4, a task bar's Close), none may maximise it.
#include "drovane_run.h"
#include "e2e_cases.h"
#include "window_manager_case.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drovane::e2e {
namespace {

class StartingUnderAWindowManager : public testing::TestWithParam<WindowManagerCase> {};

// A window manager maps the window a while after the program shows it; what
// the program draws before that must still reach the screen, not wait for
// the end of the first one-second pause.
TEST_P(StartingUnderAWindowManager, ShowsTheFirstFramesAsSoonAsTheWindowIsUp) {
    DrovaneRun run(GetParam().windowManager);
    auto seen = run.watch(2, 30s);
    // Holder 1 is up only while loading, which may pass between two samples.
    if (!seen.empty() && seen.front().holder == 1) {
        seen.erase(seen.begin());
    }
    ASSERT_FALSE(seen.empty()) << "no frame came";
    EXPECT_EQ(seen.front().holder, 2);
    // Sampled every few ms, holder 2 is seen all through its pause.
    EXPECT_GE(seen.front().samples, 20);
}

// As early as a user could: while the program may still be waiting for the
// window manager to hand over the focus.
TEST_P(StartingUnderAWindowManager, EscapeAsSoonAsTheWindowHasTheKeyboardEndsIt) {
    DrovaneRun run(GetParam().windowManager);
    ASSERT_TRUE(run.hasFocus());
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Desktops, StartingUnderAWindowManager,
                         testing::Values(WindowManagerCase{"mutter", WindowManagerKind::Mutter},
                                         WindowManagerCase{"xfwm4", WindowManagerKind::Xfwm4},
                                         WindowManagerCase{"openbox", WindowManagerKind::Openbox}),
                         caseName<WindowManagerCase>);

struct DesktopCase {
    const char* what;
    WindowManagerKind windowManager;
    void (*close)(DrovaneRun&);
    DROVANE_E2E_PRINTS_WHAT(DesktopCase)
};

class UnderAWindowManager : public testing::TestWithParam<DesktopCase> {};

TEST_P(UnderAWindowManager, ClosingTheWindowEndsWithStatusZeroAndMaximisingIsNotOffered) {
    DrovaneRun run(GetParam().windowManager);
    // Once the loop's first frame has stayed through its pause: Mutter can let
    // a close shortcut pass that comes within moments of its handing a window
    // the focus. (Counted in frames: at the default pace a frame stays a
    // second of the clock, however little of the processor the program gets.)
    ASSERT_EQ(run.nextHolders(1, 2).size(), 2U) << "the loop never started";
    const auto allowed = run.property32("_NET_WM_ALLOWED_ACTIONS");
    ASSERT_TRUE(allowed) << "the window manager lists no allowed actions";
    const auto offers = [&](const char* action) {
        return std::find(allowed->begin(), allowed->end(), run.atom(action)) != allowed->end();
    };
    EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_RESIZE"));

    GetParam().close(run);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_TRUE(run.windowGone());
}

void altF4(DrovaneRun& run) { run.pressCloseShortcut(); }
void taskBarClose(DrovaneRun& run) { run.closeFromTaskBar(); }

INSTANTIATE_TEST_SUITE_P(Desktops, UnderAWindowManager,
                         testing::Values(DesktopCase{"kwin alt f4", WindowManagerKind::KWin, altF4},
                                         DesktopCase{"kwin task bar close", WindowManagerKind::KWin, taskBarClose},
                                         DesktopCase{"mutter alt f4", WindowManagerKind::Mutter, altF4},
                                         DesktopCase{"mutter task bar close", WindowManagerKind::Mutter, taskBarClose},
                                         DesktopCase{"xfwm4 alt f4", WindowManagerKind::Xfwm4, altF4},
                                         DesktopCase{"xfwm4 task bar close", WindowManagerKind::Xfwm4, taskBarClose},
                                         DesktopCase{"openbox alt f4", WindowManagerKind::Openbox, altF4},
                                         DesktopCase{"openbox task bar close", WindowManagerKind::Openbox,
                                                     taskBarClose}),
                         caseName<DesktopCase>);

} // namespace
} // namespace drovane::e2e
