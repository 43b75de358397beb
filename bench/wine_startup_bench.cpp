// Start-up and memory of the Windows program under Wine against its floor
// (bench/win32/floor_window.exe: a bare Win32 window of the same size, caption
// and style that shows one frame read from a file), side by side under Wine
// and Openbox. Both run in a Wine prefix of the benchmark's own, whose Wine
// server and services start on the benchmark's display; one start of each
// comes first, uncounted, so that neither pays for loading Wine from disk.
#include "startup_comparison.h"
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using drovane::bench::Contender;
using drovane::e2e::ChildProcess;
using drovane::e2e::Surroundings;
using namespace std::chrono_literals;

// Making a new prefix takes about ten seconds here, longer on a busy machine.
constexpr auto kPrefixPatience = 180s;

Surroundings underWine(std::vector<std::string> arguments) {
    Surroundings surroundings;
    surroundings.set = {{"WINEPREFIX", DROVANE_BENCH_WINE_PREFIX}};
    surroundings.arguments = std::move(arguments);
    return surroundings;
}

// The Windows name of a file: Wine's drive Z: is the root of the file system.
std::string windowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wine_startup_bench PATH-TO-DROVANE.EXE PATH-TO-FLOOR_WINDOW.EXE FRAME.bmp\n");
        return 2;
    }
    const Contender program{"drovane.exe", DROVANE_WINE_RUN, underWine({argv[1]})};
    const Contender floor{"floor", DROVANE_WINE_RUN, underWine({argv[2], windowsPath(argv[3])})};
    drovane::bench::ComparisonSettings settings;
    settings.setting = "under Wine and Openbox";
    settings.warmUp = true;
    settings.prepare = [](const std::string& display) {
        ChildProcess boot(DROVANE_WINE_RUN, display, underWine({"wineboot"}));
        if (boot.waitExit(kPrefixPatience) != 0)
            std::fprintf(stderr, "wine_startup_bench: wineboot failed in %s\n", DROVANE_BENCH_WINE_PREFIX);
    };
    // Wine's services hold the benchmark's display, which ends with it.
    settings.finish = [] {
        ChildProcess stop("wineserver", "", underWine({"-k"}));
        stop.waitExit(30s);
    };
    return drovane::bench::compareStartups(program, floor, settings);
}
