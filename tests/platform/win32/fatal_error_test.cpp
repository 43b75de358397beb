#include "fatal_error.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace drovane {
namespace {

// Started from a script or a test, the program has standard error: the line
// goes there and no message box waits for a click.
TEST(FatalError, WritesOneLineToStandardErrorAndExitsWithStatusOne) {
    EXPECT_EXIT(FatalError::exit("cannot load frame Image7"), testing::ExitedWithCode(1),
                "^drovane: cannot load frame Image7\n$");
}

TEST(FatalError, NamesTheFailingWindowCallAndItsError) {
    EXPECT_EXIT(
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            FatalError::windowCall("SetWindowPos");
        },
        testing::ExitedWithCode(1), "^drovane: the window system call SetWindowPos failed \\(error 1400\\)\n$");
}

// A fault ends the program the same way, never with the system's crash report.
TEST(FatalError, AFaultEndsWithOneLineAndStatusOne) {
    EXPECT_EXIT(
        {
            FatalError::guardProcess();
            RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        },
        testing::ExitedWithCode(1), "^drovane: unexpected fault 0xC0000005 at ");
}

} // namespace
} // namespace drovane
