// The program's processor time with its window shown, minimised and on
// another workspace, under Openbox on a private Xvfb: 10 s in each, after the
// pause under way when the window went out of sight. Goal: at most 0.2 s out
// of sight. Built twice: for this build's program, and for the Windows
// build's drovane.exe under Wine (wine_out_of_sight_bench), as the end-to-end
// tests start them.
#include "drovane_run.h"
#include "out_of_sight.h"
#include "window_manager.h"

#include <cstdio>
#include <exception>
#include <thread>

namespace {

using namespace drovane::e2e;
using namespace std::chrono_literals;

constexpr int kRuns = 3;
constexpr auto kMeasured = 10s;
constexpr Millis kGoal{200};

enum class State { Shown, Minimised, OnAnotherWorkspace };

const char* nameOf(State state) {
    switch (state) {
    case State::Shown:
        return "shown";
    case State::Minimised:
        return "minimised";
    case State::OnAnotherWorkspace:
        return "on another workspace";
    }
    return "";
}

// The processor time over kMeasured in `state`; negative if the program ended
// or the window manager did not do as asked.
double measure(State state) {
    DrovaneRun run(WindowManagerKind::Openbox);
    // The loop runs once a frame changed.
    if (run.changeFrom(1) == 0)
        return -1;
    if (state != State::Shown) {
        if (state == State::Minimised)
            run.minimise();
        else
            run.showWorkspace(1);
        if (!run.becomesViewable(false))
            return -1;
        std::this_thread::sleep_for(kUntilWaitingUnderX11);
    }
    const Millis before = run.programTime();
    std::this_thread::sleep_for(kMeasured);
    const Millis taken = run.programTime() - before;
    if (run.exitStatus(0ms))
        return -1;
    return std::chrono::duration<double>(taken).count();
}

} // namespace

int main() {
    try {
        std::printf("Processor time in %lld s, %d runs each, under Openbox on Xvfb (goal out of sight <= %.1f s):\n",
                    static_cast<long long>(kMeasured.count()), kRuns, std::chrono::duration<double>(kGoal).count());
        int status = 0;
        for (const State state : {State::Shown, State::Minimised, State::OnAnotherWorkspace}) {
            std::printf("  %-22s", nameOf(state));
            bool met = true;
            for (int run = 0; run < kRuns; ++run) {
                const double seconds = measure(state);
                if (seconds < 0) {
                    std::printf("  (failed)");
                    status = 1;
                    continue;
                }
                std::printf("  %5.2f s", seconds);
                met = met && seconds <= std::chrono::duration<double>(kGoal).count();
                std::fflush(stdout);
            }
            std::printf(state == State::Shown ? "\n" : (met ? "  (goal met)\n" : "  (goal MISSED)\n"));
        }
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "out_of_sight_bench: %s\n", error.what());
        return 1;
    }
}
