#include "drovane_run.h"

#include <gtest/gtest.h>

namespace drovane::e2e {
namespace {

TEST(Animation, WithoutInputShowsTheHoldersInOrderAboutOneASecond) {
    DrovaneRun run;
    auto seen = run.watch(6, 60s);
    // Holder 1 is up only while loading; a fast machine may never show it.
    if (!seen.empty() && seen.front().holder == 1) {
        seen.erase(seen.begin());
    }
    ASSERT_GE(seen.size(), 5U);
    seen.resize(5);
    std::vector<int> holders;
    for (const Sighting& s : seen) {
        holders.push_back(s.holder);
    }
    EXPECT_EQ(holders, (std::vector<int>{2, 3, 4, 5, 6}));
    // Each on the screen for most of its pause.
    const BriefSightings brief = briefSightings(seen, kHalfADefaultPause);
    EXPECT_EQ(brief.shorter, "") << "up for less than half a pause";
    // Three new frames after holder 3: generous bounds around three seconds.
    const auto took = seen[4].first - seen[1].first;
    EXPECT_GT(took, 1500ms);
    EXPECT_LT(took, 30s);
}

} // namespace
} // namespace drovane::e2e
