/*
 * Tests ProcessSafeguards, which reshapes the messages Qt writes. The static helpers fatalLine and
 * changesNothing are checked against parameterised tables. The death tests run real qWarning and
 * qFatal sequences in a child process and match its whole standard error with an anchored pattern.
 * The order of calls matters: before toolkitStarted(), warnings are held back, and a fatal message
 * then folds them into one line. After it, the held messages are written, and each line of later
 * messages starts with the program's name.
 */
#include "process_safeguards.h"
#include "test_name.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace drovane {
namespace {

// fatal is Qt's fatal text, heldBack the warnings gathered before start-up, and line the single
// line expected. PrintTo makes gtest show only what.
struct FatalCase {
    const char* what;
    std::string fatal;
    std::vector<std::string> heldBack;
    std::string line;
    friend void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.what; }
};

class ToolkitFatalLine : public testing::TestWithParam<FatalCase> {};

TEST_P(ToolkitFatalLine, SaysWhatFailed) {
    EXPECT_EQ(ProcessSafeguards::fatalLine(GetParam().fatal, GetParam().heldBack), GetParam().line);
}

const std::string kNoPlugin = "This application failed to start because no Qt platform plugin could be initialized. "
                              "Reinstalling the application may fix this problem.\n\n"
                              "Available platform plugins are: xcb.";

// The cases cover a held-back display name, which is quoted; an empty display name, which becomes
// "DISPLAY is not set"; another held start-up failure, of which only the first line is kept; and a
// fatal message after start-up, where only its own first line is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitFatalLine,
    testing::Values(
        FatalCase{"a display with no server",
                  kNoPlugin,
                  {"could not connect to display :77", "Could not load the Qt platform plugin \"xcb\""},
                  "cannot open display \":77\""},
        FatalCase{"no display named",
                  kNoPlugin,
                  {"could not connect to display "},
                  "cannot open display: DISPLAY is not set"},
        FatalCase{"another start-up failure",
                  kNoPlugin,
                  {"Failed to create wl_display (No such file or directory)\nmore"},
                  "the window system could not start: Failed to create wl_display (No such file or directory)"},
        FatalCase{"a failure once running", "The X11 connection broke\nsecond line", {}, "The X11 connection broke"}),
    caseName<FatalCase>);

// changesNothing says whether a notice may be kept off standard error. The last case shows the
// words must open the message, not appear later in it.
struct NoticeCase {
    const char* what;
    std::string message;
    bool changesNothing;
    friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.what; }
};

class ToolkitNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(ToolkitNotice, IsKeptOffStandardErrorOnlyWhenItChangesNothing) {
    EXPECT_EQ(ProcessSafeguards::changesNothing(GetParam().message), GetParam().changesNothing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitNotice,
    testing::Values(
        NoticeCase{"no runtime directory", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'",
                   true},
        NoticeCase{
            "a runtime directory of someone elses",
            "QStandardPaths: runtime directory '/run/user/1000' is not owned by UID 0, but a directory permissions "
            "0700 owned by UID 1000 GID 1000",
            true},
        NoticeCase{"a broken connection", "The X11 connection broke (error 1). Did the X11 server die?", false},
        NoticeCase{"the same words later in a line", "qt.qpa: QStandardPaths: something", false}),
    caseName<NoticeCase>);

// "^$" requires empty standard error, so both notices are dropped, one before toolkitStarted and
// one after.
TEST(ProcessSafeguardsDeath, NoticesThatChangeNothingAreNotWrittenStartingOrRunning) {
    EXPECT_EXIT(
        {
            ProcessSafeguards safeguards;
            qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
            safeguards.toolkitStarted();
            qWarning("QStandardPaths: wrong permissions on runtime directory /tmp/x, 0755 instead of 0700");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

// Exits with status 1, not an abort signal. Only the first line of the fatal text is written,
// after the "drovane: " prefix.
TEST(ProcessSafeguardsDeath, AToolkitFatalMessageIsOneLineAndStatusOneNotAnAbort) {
    EXPECT_EXIT(
        {
            ProcessSafeguards safeguards;
            safeguards.toolkitStarted();
            qFatal("the toolkit gave up\nand said more");
        },
        testing::ExitedWithCode(1), "^drovane: the toolkit gave up\n$");
}

// The held warning is not written on its own; it only shapes the fatal line, which names the
// display it held.
TEST(ProcessSafeguardsDeath, MessagesHeldBackWhileStartingAreNotWrittenWhenItGivesUp) {
    EXPECT_EXIT(
        {
            ProcessSafeguards safeguards;
            qWarning("could not connect to display :5");
            qFatal("no platform plugin");
        },
        testing::ExitedWithCode(1), "^drovane: cannot open display \":5\"\n$");
}

// The held message appears after the directly written "started", so it is written only when
// toolkitStarted() is called.
TEST(ProcessSafeguardsDeath, MessagesHeldBackWhileStartingAreWrittenOnceItStarted) {
    EXPECT_EXIT(
        {
            ProcessSafeguards safeguards;
            qWarning("held back");
            std::fputs("started\n", stderr);
            safeguards.toolkitStarted();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^started\ndrovane: held back\n$");
}

// Such as Qt's own line when the display server goes away, before it exits.
TEST(ProcessSafeguardsDeath, EveryLineOfAMessageOnceRunningStartsWithTheProgramsName) {
    // A multi-line message gets the program's name on each line, not just the first.
    EXPECT_EXIT(
        {
            ProcessSafeguards safeguards;
            safeguards.toolkitStarted();
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            qWarning("first\nsecond");
            std::exit(1);
        },
        testing::ExitedWithCode(1),
        "^drovane: The X11 connection broke \\(error 1\\)\\. Did the X11 server die\\?\n"
        "drovane: first\ndrovane: second\n$");
}

} // namespace
} // namespace drovane
