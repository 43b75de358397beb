#include "drovane_run.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drovane::e2e {
namespace {

// Motif hint bits, as window managers read _MOTIF_WM_HINTS.
constexpr unsigned long kMwmHintsFunctions = 1UL << 0;
constexpr unsigned long kMwmHintsDecorations = 1UL << 1;
constexpr unsigned long kMwmFuncAll = 1UL << 0;
constexpr unsigned long kMwmFuncMove = 1UL << 2;
constexpr unsigned long kMwmFuncMinimize = 1UL << 3;
constexpr unsigned long kMwmFuncMaximize = 1UL << 4;
constexpr unsigned long kMwmFuncClose = 1UL << 5;
constexpr unsigned long kMwmDecorAll = 1UL << 0;
constexpr unsigned long kMwmDecorTitle = 1UL << 3;
constexpr unsigned long kMwmDecorMenu = 1UL << 4;
constexpr unsigned long kMwmDecorMinimize = 1UL << 5;
constexpr unsigned long kMwmDecorMaximize = 1UL << 6;

TEST(Window, IsTheOnlyTopLevelWithTheCaptionAndHasTheClientSize) {
    DrovaneRun run;
    EXPECT_EQ(run.topLevelsWithCaption(), std::vector<WindowId>{run.window()});
    const auto facts = run.facts();
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, kClientWidth);
    EXPECT_EQ(facts->height, kClientHeight);
    EXPECT_TRUE(facts->viewable);
}

TEST(Window, AsksForAFixedSize) {
    DrovaneRun run;
    const auto hints = run.sizeHints();
    ASSERT_TRUE(hints);
    const auto clientSize = std::pair{kClientWidth, kClientHeight};
    EXPECT_EQ(hints->min, clientSize);
    EXPECT_EQ(hints->max, clientSize);
}

// A title bar without buttons or system menu, on a window the window manager
// may move and close but not maximise; and not minimise, but for the Windows
// program (Program::offersMinimise).
TEST(Window, AsksForATitleBarWithNoButtonsAndLetsTheWindowManagerCloseIt) {
    DrovaneRun run;
    const auto motif = run.property32("_MOTIF_WM_HINTS");
    ASSERT_TRUE(motif);
    ASSERT_GE(motif->size(), 3U);
    ASSERT_EQ((*motif)[0] & (kMwmHintsFunctions | kMwmHintsDecorations), kMwmHintsFunctions | kMwmHintsDecorations)
        << "the functions and decorations fields are in use";
    const unsigned long functions = (*motif)[1];
    EXPECT_FALSE(functions & kMwmFuncAll) << "\"all\" would turn the list into exclusions";
    EXPECT_TRUE(functions & kMwmFuncMove);
    EXPECT_TRUE(functions & kMwmFuncClose) << "KWin and mutter refuse Alt+F4 without it";
    EXPECT_EQ((functions & kMwmFuncMinimize) != 0, programUnderTest().offersMinimise);
    EXPECT_FALSE(functions & kMwmFuncMaximize);
    const unsigned long decorations = (*motif)[2];
    EXPECT_FALSE(decorations & kMwmDecorAll);
    EXPECT_TRUE(decorations & kMwmDecorTitle);
    EXPECT_FALSE(decorations & kMwmDecorMenu);
    EXPECT_EQ((decorations & kMwmDecorMinimize) != 0, programUnderTest().offersMinimise);
    EXPECT_FALSE(decorations & kMwmDecorMaximize);
}

TEST(Window, TakesTheWindowManagersCloseRequest) {
    DrovaneRun run;
    const auto protocols = run.property32("WM_PROTOCOLS");
    ASSERT_TRUE(protocols);
    EXPECT_NE(std::find(protocols->begin(), protocols->end(), run.atom("WM_DELETE_WINDOW")), protocols->end());
}

// Task bars and docks match the window to its desktop entry by the class and
// show the icon the window carries.
TEST(Window, CarriesTheApplicationIdAndAnIcon) {
    DrovaneRun run;
    const auto windowClass = run.windowClass();
    ASSERT_TRUE(windowClass);
    EXPECT_EQ(windowClass->second, programUnderTest().windowClass);
    const auto icon = run.property32("_NET_WM_ICON");
    ASSERT_TRUE(icon);
    ASSERT_GE(icon->size(), 2U);
    EXPECT_GT((*icon)[0], 0U) << "the first picture's width";
    EXPECT_EQ((*icon)[0], (*icon)[1]) << "a square picture";
}

} // namespace
} // namespace drovane::e2e
