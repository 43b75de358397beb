#include "drovane_run.h"
#include "e2e_cases.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

namespace drovane::e2e {
namespace {

struct QuitCase {
    const char* what;
    void (*quit)(DrovaneRun&);
    DROVANE_E2E_PRINTS_WHAT(QuitCase)
};

class Quitting : public testing::TestWithParam<QuitCase> {};

TEST_P(Quitting, EndsWithStatusZeroAndTheWindowGoes) {
    DrovaneRun run;
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    GetParam().quit(run);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_TRUE(run.windowGone());
}

INSTANTIATE_TEST_SUITE_P(Ways, Quitting,
                         testing::Values(QuitCase{"escape", [](DrovaneRun& run) { run.tap(XK_Escape); }},
                                         QuitCase{"a double click",
                                                  [](DrovaneRun& run) {
                                                      run.pointAt(120, 140);
                                                      run.doubleClick();
                                                  }},
                                         QuitCase{"the window managers close request",
                                                  [](DrovaneRun& run) { run.requestClose(); }}),
                         caseName<QuitCase>);

// A Windows program closes on Alt+F4 with no window manager's help: the
// system turns the key into the close command (WM_SYSCOMMAND, SC_CLOSE). On
// X11 the shortcut is the window manager's (desktops_e2e_test.cpp).
TEST(Quitting, AltF4EndsWithStatusZeroWhereTheProgramTakesItItself) {
    if (!programUnderTest().closesOnAltF4) {
        GTEST_SKIP() << "the window manager's shortcut here";
    }
    DrovaneRun run;
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.pressCloseShortcut();
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_TRUE(run.windowGone());
}

TEST(Quitting, EscapeAsSoonAsTheWindowAppearsEndsWithStatusZero) {
    DrovaneRun run;
    // As early as a user could: as soon as the window has the keyboard, the
    // key reaches the loading passes or the first pauses. That loading itself
    // hands Escape on is shown by the scripted window's tests, which can stop
    // in any loading pass.
    ASSERT_TRUE(run.hasFocus());
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_TRUE(run.windowGone());
}

} // namespace
} // namespace drovane::e2e
