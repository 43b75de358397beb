#include "drovane_run.h"
#include "e2e_cases.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace drovane::e2e {
namespace {

struct SpotCase {
    const char* what;
    int x;
    int y;
    DROVANE_E2E_PRINTS_WHAT(SpotCase)
};

class PointerSpot : public testing::TestWithParam<SpotCase> {};

TEST_P(PointerSpot, MakesTheFramesChangeAsFastAsTheLoopRuns) {
    DrovaneRun run;
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.pointAt(GetParam().x, GetParam().y);
    // The default pace gives a new frame for every pause of the program's
    // time at most: the frames seen must change faster than that.
    const Millis start = run.programTime();
    const std::size_t seen = run.nextHolders(run.shown(), 40, kPatience).size();
    const Millis spent = run.programTime() - start;
    EXPECT_EQ(seen, 40U);
    EXPECT_GT(seen, static_cast<std::size_t>(spent / kDefaultPause) + 1)
        << seen << " frames took " << spent.count() << " ms of the program's time";
}

INSTANTIATE_TEST_SUITE_P(Spots, PointerSpot,
                         testing::Values(SpotCase{"near the top left", kFastX, kFastY},
                                         SpotCase{"on the left edge", 0, 150}, SpotCase{"on the top edge", 150, 0}),
                         caseName<SpotCase>);

struct ScrubCase {
    const char* what;
    KeySymbol run; // the key that set the saved run, 0 for the start run
    int direction; // of the saved run
    DROVANE_E2E_PRINTS_WHAT(ScrubCase)
};

class Scrubbing : public testing::TestWithParam<ScrubCase> {};

// Types a run key against the run under way and waits until the program took
// it. Changes on the screen do not show that, and a click in the same event
// pass as the key would save the run key itself, whose first step, again when
// the run resumes, is two frames. That step shows the key was taken; turning
// the run keeps it apart from a request the recorder lost, which joins two
// frames only in the direction the run went.
testing::AssertionResult turnRun(DrovaneRun& run, KeySymbol key, int direction) {
    if (run.recordedCount() == 0)
        return testing::AssertionFailure() << "nothing was recorded before the key";
    std::size_t at = run.recordedCount() - 1;
    run.tap(key);
    // On a busy machine the key may come many frames late.
    const auto giveUp = Clock::now() + kPatience;
    while (Clock::now() < giveUp) {
        const std::vector<int> pair = run.recordedHolders(at++, 2);
        if (pair.size() != 2)
            return testing::AssertionFailure() << "the run stopped before the key was taken";
        if (pair[1] == stepped(pair[0], 2 * direction))
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no first step of the turned run was sent";
}

TEST_P(Scrubbing, StepsOneFramePerMovementAndASecondClickResumesTheRun) {
    const ScrubCase& c = GetParam();
    DrovaneRun run(FrameRecording::On);
    ASSERT_TRUE(run.paceAt(60, 100)) << run.lastWait();
    if (c.run != 0) {
        // The click must come after the program took the key (see turnRun).
        if (c.direction == 1) { // the start run goes forwards already
            ASSERT_TRUE(turnRun(run, XK_minus, -1));
        }
        ASSERT_TRUE(turnRun(run, c.run, c.direction));
    }
    run.click();
    // The first movement stops the run.
    run.pointAt(60, 120);
    int holder = run.settle();
    ASSERT_NE(holder, 0) << "the first movement did not stop the run: " << run.lastWait();

    struct Move {
        int x;
        int y;
        int step;
    };
    // Down or level steps forward, up steps back.
    const Move moves[] = {{60, 140, 1}, {60, 160, 1}, {60, 130, -1}, {60, 110, -1}, {60, 90, -1}, {90, 90, 1}};
    for (const Move& m : moves) {
        run.pointAt(m.x, m.y);
        const int next = run.settledChangeFrom(holder);
        ASSERT_EQ(next, stepped(holder, m.step))
            << "moving to (" << m.x << ", " << m.y << ") from holder " << holder << "; " << run.lastWait();
        holder = next;
    }

    // The frames the program sends, not the screen's samples: a sampler or
    // a server held up on a busy machine may miss a frame that was sent.
    // Whatever the screen showed was recorded before it got there.
    const std::size_t reached = run.recordedCount();
    ASSERT_EQ(run.recordedHolders(reached - 1, 1), std::vector<int>{holder})
        << "the recording is not where the screen is";
    run.click();
    // The saved run goes on from the frame reached, one step at a time in
    // its direction, each frame sent on its own.
    const std::vector<int> resumed = run.recordedHolders(reached, 3);
    ASSERT_EQ(resumed.size(), 3U) << "the run did not resume";
    int previous = holder;
    for (const int next : resumed) {
        EXPECT_EQ(next, stepped(previous, c.direction)) << "after " << previous;
        previous = next;
    }
    EXPECT_EQ(run.unreadableRequests(), 0U);
}

INSTANTIATE_TEST_SUITE_P(SavedRuns, Scrubbing,
                         testing::Values(ScrubCase{"the start run", 0, 1}, ScrubCase{"after plus", XK_plus, 1},
                                         ScrubCase{"after minus", XK_minus, -1}),
                         caseName<ScrubCase>);

// Each movement reaches the program, in order, however many arrive during one
// pause: down and then a little up within one pause steps back, the last
// movement being upwards against the one before it. Seeing only the last
// position would step forward instead.
TEST(ScrubbingQuickly, TwoMovementsInOnePauseStepByTheLastOne) {
    if (!programUnderTest().seesEveryPointerMovement) {
        GTEST_SKIP() << "the window system drops the first of the two before the program reads its input";
    }
    DrovaneRun run;
    ASSERT_TRUE(run.paceAt(60, 100)) << run.lastWait();
    run.click();
    run.pointAt(60, 60);
    int holder = run.settle();
    ASSERT_NE(holder, 0) << "the first movement did not stop the run: " << run.lastWait();

    // A pair that straddles the end of a pause steps forward and then back,
    // ending where it started: then it is tried again.
    constexpr int kTries = 10;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        // 5 ms apart, the pause being 80 ms.
        run.pointAt(60, 100);
        std::this_thread::sleep_for(5ms);
        run.pointAt(60, 96);
        const int after = run.settle();
        ASSERT_NE(after, stepped(holder, 1)) << "only the last of the two movements was seen";
        if (after == stepped(holder, -1)) {
            return;
        }
        ASSERT_EQ(after, holder) << "attempt " << attempt << "; " << run.lastWait();
        // Back up to the start, which steps back one frame.
        run.pointAt(60, 60);
        holder = run.settledChangeFrom(holder);
        ASSERT_NE(holder, 0) << run.lastWait();
    }
    FAIL() << "the two movements never fell within one pause in " << kTries << " attempts";
}

} // namespace
} // namespace drovane::e2e
