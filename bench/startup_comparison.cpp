#include "startup_comparison.h"

#include "drovane_run.h"
#include "x_session.h"

#include "frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drovane::bench {

namespace {

using namespace drovane::e2e;
using namespace std::chrono_literals;

constexpr auto kSettle = 3s;              // well into the animation before memory is read
constexpr auto kFirstFramePatience = 20s; // only a hang takes this long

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
    double toWindowMs = 0; // the window mapped, not necessarily drawn
    double toFrameMs = 0;
    int firstHolder = 0; // the first frame seen: holder 1 unless one was lost
    double peakMiB = 0;
};

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One start: time to the first frame (holder 1) on the screen, peak memory
// after settling, then Escape to end it.
std::optional<Sample> measure(XSession& x, const Contender& contender, const std::string& display) {
    const auto start = Clock::now();
    ChildProcess process(contender.path, display, contender.surroundings);
    Window window = 0;
    Sample sample;
    while (Clock::now() - start < kFirstFramePatience) {
        if (!window && (window = findWindow(x, x.root())))
            sample.toWindowMs = millisSince(start);
        if (window &&
            (sample.firstHolder = holderShowing(x.pixels(window, drovane::Frame::kWidth, drovane::Frame::kHeight))))
            break;
        std::this_thread::sleep_for(200us);
    }
    if (!window || Clock::now() - start >= kFirstFramePatience)
        return std::nullopt;
    sample.toFrameMs = millisSince(start);
    std::this_thread::sleep_for(kSettle);
    sample.peakMiB = static_cast<double>(peakMemoryKiB(process.pid())) / 1024.0;
    x.tapKey(XK_Escape);
    if (!process.waitExit(10s))
        std::fprintf(stderr, "%s did not end on Escape; killed\n", contender.name.c_str());
    // The next start must not find this window.
    for (const auto until = Clock::now() + 10s; findWindow(x, x.root()) && Clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The alternating starts, then the figures.
int compareOn(XSession& x, const std::string& display, const Contender& program, const Contender& floor,
              const ComparisonSettings& settings) {
    std::vector<double> programMs, programMiB, floorMs, floorMiB;
    for (int run = settings.warmUp ? -1 : 0; run < settings.runsEach; ++run) {
        // Program first in one round, floor first in the next: neither always
        // starts right after the other ended.
        const bool programFirst = run % 2 == 0;
        for (const bool isProgram : {programFirst, !programFirst}) {
            const Contender& contender = isProgram ? program : floor;
            const auto sample = measure(x, contender, display);
            if (!sample) {
                std::fprintf(stderr, "startup comparison: %s showed no frame\n", contender.name.c_str());
                return 1;
            }
            if (std::getenv("STARTUP_BENCH_EACH"))
                std::printf("%s%s: window %.1f ms, frame %d %.1f ms, %.1f MiB\n", contender.name.c_str(),
                            run < 0 ? " (warm-up)" : "", sample->toWindowMs, sample->firstHolder, sample->toFrameMs,
                            sample->peakMiB);
            if (run < 0)
                continue;
            (isProgram ? programMs : floorMs).push_back(sample->toFrameMs);
            (isProgram ? programMiB : floorMiB).push_back(sample->peakMiB);
        }
    }
    const double timeRatio = median(programMs) / median(floorMs);
    const double memoryRatio = median(programMiB) / median(floorMiB);
    std::printf("%d starts each, alternately, %s; medians:\n", settings.runsEach, settings.setting.c_str());
    std::printf("  %-22s %10s %10s %8s\n", "", program.name.c_str(), floor.name.c_str(), "ratio");
    std::printf("  %-22s %7.1f ms %7.1f ms %7.2fx (goal <= 1.10x: %s)\n", "first frame on screen", median(programMs),
                median(floorMs), timeRatio, timeRatio <= 1.1 ? "met" : "MISSED");
    std::printf("  %-22s %6.1f MiB %6.1f MiB %7.2fx (goal <= 1.10x: %s)\n", "peak memory (VmHWM)", median(programMiB),
                median(floorMiB), memoryRatio, memoryRatio <= 1.1 ? "met" : "MISSED");
    return 0;
}

} // namespace

int compareStartups(const Contender& program, const Contender& floor, const ComparisonSettings& settings) {
    XvfbServer server;
    XSession x(server.display());
    Surroundings quietly;
    quietly.quiet = true;
    quietly.arguments = {"--sm-disable"};
    ChildProcess windowManager("openbox", server.display(), quietly);
    for (const auto until = Clock::now() + 20s; !windowManagerRunning(x) && Clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    if (!windowManagerRunning(x)) {
        std::fprintf(stderr, "startup comparison: the window manager (openbox) did not start\n");
        return 1;
    }
    x.moveToRoot(1200, 1000); // away from the windows
    if (settings.prepare)
        settings.prepare(server.display());
    const int status = compareOn(x, server.display(), program, floor, settings);
    if (settings.finish)
        settings.finish();
    return status;
}

} // namespace drovane::bench
