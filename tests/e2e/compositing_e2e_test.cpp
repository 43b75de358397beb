// The Qt program under the compositing window managers of KDE and GNOME on
// X11: its first frames reach the screen, which the window manager draws.
#include "drovane_run.h"
#include "e2e_cases.h"
#include "window_manager_case.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace drovane::e2e {
namespace {

class StartingUnderACompositingWindowManager : public testing::TestWithParam<WindowManagerCase> {};

// What the screen showed of the start run's first frames, as far as it falls
// short: frame 2 first and the frames after it in turn, each seen in most of
// the samples taken until the next one shows. Empty when nothing does.
std::string firstFramesFallingShort(DrovaneRun& run) {
    // Holder 1 may show while loading, and the sighting of the last holder
    // ends when the next comes up: four sightings after it.
    auto seen = run.watchScreen(5, 30s);
    if (!seen.empty() && seen.front().holder == 1) {
        seen.erase(seen.begin());
    }
    if (seen.size() < 3) {
        return "fewer frames came than asked for";
    }
    std::string shortfall;
    for (std::size_t i = 0; i < 3; ++i) {
        const Sighting& s = seen[i];
        if (s.holder != static_cast<int>(i) + 2) {
            shortfall += "holder " + std::to_string(s.holder) + " came in place of " + std::to_string(i + 2) + ". ";
        }
        // Two thirds of the samples at least.
        if (s.samples <= 2 * s.unreadable) {
            shortfall += "holder " + std::to_string(s.holder) + " seen in " + std::to_string(s.samples) +
                         " samples, no frame in " + std::to_string(s.unreadable) + ". ";
        }
    }
    return shortfall;
}

// The machine's processor time: all of it and the part left idle, as
// /proc/stat counts them (time taken by the hypervisor is not idle).
struct ProcessorTimes {
    unsigned long long total = 0;
    unsigned long long idle = 0;
};

ProcessorTimes processorTimes() {
    std::ifstream stat("/proc/stat");
    std::string line;
    std::getline(stat, line);
    // "cpu  user nice system idle iowait irq softirq steal ...", in ticks.
    const auto space = line.find(' ');
    std::istringstream fields(space == std::string::npos ? std::string{} : line.substr(space));
    std::vector<unsigned long long> counts;
    for (unsigned long long count = 0; fields >> count;) {
        counts.push_back(count);
    }
    ProcessorTimes times;
    times.total = std::accumulate(counts.begin(), counts.end(), 0ULL);
    times.idle = counts.size() > 4 ? counts[3] + counts[4] : 0; // idle and waiting for I/O
    return times;
}

// The share of the machine's processor time left idle over the next second.
double idleShare() {
    const ProcessorTimes before = processorTimes();
    std::this_thread::sleep_for(1s);
    const ProcessorTimes after = processorTimes();
    const auto total = after.total - before.total;
    return total == 0 ? 0.0 : static_cast<double>(after.idle - before.idle) / static_cast<double>(total);
}

// The program spins a core through each pause, and the window manager, the
// X server and the screen reads need time beside it: with less idle than
// this before a start, a compositor was seen to fall a second behind.
constexpr double kCalmIdleShare = 0.7;
constexpr int kCalmSecondsAtMost = 15;

// Waits for a calm machine, at most kCalmSecondsAtMost; whether it came.
bool awaitCalm(double& idle) {
    for (int second = 0; second < kCalmSecondsAtMost; ++second) {
        idle = idleShare();
        if (idle >= kCalmIdleShare) {
            return true;
        }
    }
    return false;
}

// A compositing window manager draws the screen itself, from the window's
// pixels, once it takes the window for ready, and at its own pace: how soon
// it first shows a new window is its own, and on a machine busy enough it
// misses the first pause. A start that shows the fault above does so every
// time; one of three starts must show none. Where the machine was too busy
// before a start to time the compositor, a shortfall fails nothing: the case
// is skipped, saying so.
TEST_P(StartingUnderACompositingWindowManager, PutsEachOfTheFirstFramesOnTheScreenForMostOfItsPause) {
    constexpr int kStarts = 3;
    std::string shortfalls;
    bool calmEachTime = true;
    for (int start = 1; start <= kStarts; ++start) {
        double idle = 0;
        const bool calm = awaitCalm(idle);
        calmEachTime = calmEachTime && calm;
        DrovaneRun run(GetParam().windowManager);
        const std::string shortfall = firstFramesFallingShort(run);
        if (shortfall.empty()) {
            return;
        }
        shortfalls += "start " + std::to_string(start) + " (" + std::to_string(static_cast<int>(idle * 100)) +
                      " % idle before it): " + shortfall + "\n";
    }
    if (!calmEachTime) {
        GTEST_SKIP() << "the machine was too busy to time the compositor (under "
                     << static_cast<int>(kCalmIdleShare * 100) << " % idle for " << kCalmSecondsAtMost
                     << " s before a start):\n"
                     << shortfalls;
    }
    FAIL() << shortfalls;
}

INSTANTIATE_TEST_SUITE_P(Desktops, StartingUnderACompositingWindowManager,
                         testing::Values(WindowManagerCase{"kwin", WindowManagerKind::KWinCompositing},
                                         WindowManagerCase{"mutter", WindowManagerKind::Mutter}),
                         caseName<WindowManagerCase>);

} // namespace
} // namespace drovane::e2e
