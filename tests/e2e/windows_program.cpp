#include "program_under_test.h"

#include <filesystem>
#include <stdexcept>

namespace drovane::e2e {

// drovane.exe under Wine, in the Windows build tree's Wine prefix. The Wine
// server stays up between runs (tools/wine-run.sh), so only the first test
// pays for starting it. The loader passes the program's exit status on.
const Program& programUnderTest() {
    static const Program program = [] {
        if (!std::filesystem::exists(DROVANE_WINDOWS_BUILD_DIR "/drovane.exe")) {
            throw std::runtime_error("no " DROVANE_WINDOWS_BUILD_DIR "/drovane.exe: build it with `make windows`");
        }
        Program wine;
        wine.command = DROVANE_WINE_RUN;
        wine.surroundings.set = {{"WINEPREFIX", DROVANE_WINDOWS_BUILD_DIR "/wine-prefix"}};
        wine.surroundings.arguments = {DROVANE_WINDOWS_BUILD_DIR "/drovane.exe"};
        wine.takesTheKeyboard = false;
        // Wine names the class after the program's file.
        wine.windowClass = "drovane.exe";
        wine.seesEveryPointerMovement = false;
        wine.closesOnAltF4 = true;
        wine.offersMinimise = true;
        return wine;
    }();
    return program;
}

} // namespace drovane::e2e
