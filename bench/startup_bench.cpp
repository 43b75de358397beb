// Start-up and memory against the toolkit's floor: the program and the floor
// window (floor_window: same size and caption, one frame painted from a file)
// are started alternately on one private Xvfb under a window manager (Openbox),
// several times each. For each it measures the time from starting the process
// to its first frame on the screen, and its peak memory (VmHWM) once running;
// it prints both medians and their ratio. Only a ratio measured in one run
// compares: the machines are shared and noisy.
#include "drovane_run.h"
#include "x_session.h"

#include "frame.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace drovane::e2e;
using namespace std::chrono_literals;

constexpr int kRunsEach = 11; // start-up times have outliers of a scheduler slice or two
constexpr auto kSettle = 3s;  // well into the animation before memory is read

long peakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The viewable window with the caption anywhere in the tree: a window manager
// puts it inside a frame of its own.
Window findWindow(XSession& x, Window under) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x.display(), under, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x.display(), children[i], &name) && name) {
            if (name == kCaption && x.viewable(children[i]))
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findWindow(x, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

bool windowManagerRunning(XSession& x) { return x.property32(x.root(), "_NET_SUPPORTING_WM_CHECK").has_value(); }

struct Sample {
    double toFrameMs = 0;
    double peakMiB = 0;
};

// One start: time to the first frame (holder 1) on the screen, peak memory
// after settling, then Escape to end it.
std::optional<Sample> measure(XSession& x, const std::vector<std::string>& command, const std::string& display) {
    const auto start = Clock::now();
    Surroundings arguments;
    arguments.arguments.assign(command.begin() + 1, command.end());
    ChildProcess process(command.front(), display, arguments);
    Window window = 0;
    while (Clock::now() - start < 20s) {
        if (!window)
            window = findWindow(x, x.root());
        if (window && holderShowing(x.pixels(window, drovane::Frame::kWidth, drovane::Frame::kHeight)) != 0)
            break;
        std::this_thread::sleep_for(200us);
    }
    const double toFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!window || toFrame >= 20'000)
        return std::nullopt;
    std::this_thread::sleep_for(kSettle);
    const double peak = static_cast<double>(peakMemoryKiB(process.pid())) / 1024.0;
    x.tapKey(XK_Escape);
    if (!process.waitExit(10s))
        std::fprintf(stderr, "%s did not end on Escape; killed\n", command.front().c_str());
    // The next start must not find this window.
    for (const auto until = Clock::now() + 10s; findWindow(x, x.root()) && Clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    return Sample{toFrame, peak};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_bench PATH-TO-DROVANE PATH-TO-FLOOR-WINDOW FRAME.bmp\n");
        return 2;
    }
    XvfbServer server;
    XSession x(server.display());
    Surroundings quietly;
    quietly.quiet = true;
    quietly.arguments = {"--sm-disable"};
    ChildProcess windowManager("openbox", server.display(), quietly);
    for (const auto until = Clock::now() + 20s; !windowManagerRunning(x) && Clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    if (!windowManagerRunning(x)) {
        std::fprintf(stderr, "startup_bench: the window manager (openbox) did not start\n");
        return 1;
    }
    x.moveToRoot(1200, 1000); // away from the windows

    const std::vector<std::string> program{argv[1]};
    const std::vector<std::string> floor{argv[2], argv[3]};
    std::vector<double> programMs, programMiB, floorMs, floorMiB;
    for (int run = 0; run < kRunsEach; ++run) {
        for (const bool isProgram : {true, false}) {
            const auto sample = measure(x, isProgram ? program : floor, server.display());
            if (!sample) {
                std::fprintf(stderr, "startup_bench: %s showed no frame\n", isProgram ? argv[1] : argv[2]);
                return 1;
            }
            (isProgram ? programMs : floorMs).push_back(sample->toFrameMs);
            (isProgram ? programMiB : floorMiB).push_back(sample->peakMiB);
            if (std::getenv("STARTUP_BENCH_EACH"))
                std::printf("%s %.1f ms %.1f MiB\n", isProgram ? "drovane" : "floor", sample->toFrameMs,
                            sample->peakMiB);
        }
    }
    const double timeRatio = median(programMs) / median(floorMs);
    const double memoryRatio = median(programMiB) / median(floorMiB);
    std::printf("%d starts each, alternately, under Openbox; medians:\n", kRunsEach);
    std::printf("  %-22s %10s %10s %8s\n", "", "drovane", "floor", "ratio");
    std::printf("  %-22s %7.1f ms %7.1f ms %7.2fx (goal <= 1.10x: %s)\n", "first frame on screen", median(programMs),
                median(floorMs), timeRatio, timeRatio <= 1.1 ? "met" : "MISSED");
    std::printf("  %-22s %6.1f MiB %6.1f MiB %7.2fx (goal <= 1.10x: %s)\n", "peak memory (VmHWM)", median(programMiB),
                median(floorMiB), memoryRatio, memoryRatio <= 1.1 ? "met" : "MISSED");
    return 0;
}
