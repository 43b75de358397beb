#include "program_under_test.h"

namespace drovane::e2e {

// This build's program, started directly.
const Program& programUnderTest() {
    static const Program program = [] {
        Program linux;
        linux.command = DROVANE_PROGRAM;
        linux.windowClass = DROVANE_APPLICATION_ID;
        return linux;
    }();
    return program;
}

} // namespace drovane::e2e
