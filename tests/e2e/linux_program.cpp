#include "program_under_test.h"

namespace drovane::e2e {

const Program& programUnderTest() {
    static const Program program{.command = DROVANE_PROGRAM, .windowClass = DROVANE_APPLICATION_ID};
    return program;
}

} // namespace drovane::e2e
