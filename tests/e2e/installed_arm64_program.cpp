#include "program_under_test.h"

namespace drovane::e2e {

// The arm64 package's program, installed here through multiarch, under the
// user-mode emulator started by name: no binfmt handler is registered for
// it. The emulator runs the program in its own process, so the exit status
// the harness sees is the program's.
const Program& programUnderTest() {
    static const Program program = [] {
        Program arm64;
        arm64.command = "qemu-aarch64";
        arm64.surroundings.arguments = {"/usr/bin/drovane"};
        arm64.windowClass = DROVANE_APPLICATION_ID;
        return arm64;
    }();
    return program;
}

} // namespace drovane::e2e
