/*
 * Checks the Canvas drawing primitives and the frames built for every holder. Lines, circles and
 * arcs are judged by pixel count, endpoints, radius and 8-connectedness. The holder frames are
 * judged against the mechanism's geometry. All holder frames are decoded once into a cached
 * vector, and holder(set, position) indexes it with kPerSet entries per setting. Helpers turn
 * frames into lists of black or differing pixels, and the tests sort those pixels by region: the
 * cam area, the band where M stands, the stem's column, or the ring where the lobe's direction is
 * measured.
 */
#include "canvas.h"
#include "frame_set.h"
#include "mechanism.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace drovane;
namespace m = drovane::mechanism;
using std::numbers::pi;

// Stride between settings in assets(): the frames of setting 1 start kPerSet entries after those
// of setting 0.
constexpr int kPerSet = frame_set::kFramesPerSet;

using Pixel = std::pair<int, int>;

const std::vector<Frame>& assets() {
    // A function-local static is built on the first call only, so every test shares one decode of
    // all holders; holder n lands at index n - 1.
    static const std::vector<Frame> frames = [] {
        std::vector<Frame> all;
        for (int holder = 1; holder <= frame_set::kHolderCount; ++holder)
            all.push_back(frame_set::holderFrame(holder));
        return all;
    }();
    return frames;
}

// Index is set * kPerSet + position, so set 1, position 3 reads entry kPerSet + 3. operator[] does
// not check bounds, so callers keep set below kSettings and position below kPerSet.
const Frame& holder(int set, int position) { return assets()[static_cast<std::size_t>(set * kPerSet + position)]; }

// Pixels come out in row-major order, so the first entry is the topmost, leftmost black pixel;
// eightConnected starts its flood from it.
std::vector<Pixel> blackPixels(const Frame& f) {
    std::vector<Pixel> out;
    for (int y = 0; y < Frame::kHeight; ++y)
        for (int x = 0; x < Frame::kWidth; ++x)
            if (f.isBlack(x, y))
                out.emplace_back(x, y);
    return out;
}

// Empty when the frames agree, so the tests that loop over the result pass with no checks at all
// for identical frames.
std::vector<Pixel> differences(const Frame& a, const Frame& b) {
    std::vector<Pixel> out;
    for (int y = 0; y < Frame::kHeight; ++y)
        for (int x = 0; x < Frame::kWidth; ++x)
            if (a.isBlack(x, y) != b.isBlack(x, y))
                out.emplace_back(x, y);
    return out;
}

Point pixelPoint(int x, int y) { return {static_cast<double>(x), static_cast<double>(y)}; }

// Uses the pixel's integer coordinates, not its centre, and counts a pixel exactly on the radius
// as inside.
bool inCamArea(int x, int y) { return (pixelPoint(x, y) - m::kCamCentre).length() <= m::camAreaRadius(); }

// The band between the two levers at rest where M stands, around x = s.
constexpr int kLeverGapTop = static_cast<int>(m::kFollowerPivot.y + m::kFollowerHalfWidth) + 3;
constexpr int kLeverGapBottom = static_cast<int>(m::kLongPivot.y - m::kLongHalfWidth) - 3;
// Widens the lever gap by 4 rows each way and takes 12 columns either side of s, which may be
// fractional (x - s is computed in double).
bool inMemberBox(int x, int y, double s) {
    return std::abs(x - s) <= 12 && y >= kLeverGapTop - 4 && y <= kLeverGapBottom + 4;
}
// Counts only rows strictly inside the gap, without inMemberBox's 4-row margin, so the lever
// outlines just above and below are never counted.
int blackInMemberBand(const Frame& f, double s) {
    int n = 0;
    for (int y = kLeverGapTop; y <= kLeverGapBottom; ++y)
        for (int x = 0; x < Frame::kWidth; ++x)
            if (std::abs(x - s) <= 12 && f.isBlack(x, y))
                ++n;
    return n;
}

// Lowest black pixel in the stem's column below the levers: the head's bottom line.
int headBottomRow(const Frame& f) {
    // kValveX is truncated toward zero to pick the column.
    const int x = static_cast<int>(m::kValveX);
    // Scans upward so the first hit is the lowest black pixel. It returns -1 if the column is
    // empty in rows 140 to 265, which would show up as a large negative travel.
    for (int y = 265; y >= 140; --y)
        if (f.isBlack(x, y))
            return y;
    return -1;
}

// Mean direction of the lobe's centre line, degrees counter-clockwise on screen.
double lobeDirection(const Frame& f) {
    // Sums unit vectors from the cam centre to every black pixel in the mark ring. Each pixel
    // weighs the same whatever its distance, and atan2 of the sum gives the mean direction however
    // many pixels there are.
    double sx = 0, sy = 0;
    for (const auto& [x, y] : blackPixels(f)) {
        const Point d = pixelPoint(x, y) - m::kCamCentre;
        const double r = d.length();
        if (r >= m::kMarkInner && r <= m::kMarkOuter) {
            sx += d.x / r;
            sy -= d.y / r; // screen y runs down
        }
    }
    // atan2 yields (-180, 180] degrees, with 0 pointing right and 90 pointing up on screen.
    return std::atan2(sy, sx) * 180.0 / pi;
}

// Brings an angle into (-180, 180]: 350 becomes -10, -190 becomes 170, and both 180 and -180 end
// as 180.
double wrapDegrees(double a) {
    while (a > 180.0)
        a -= 360.0;
    while (a <= -180.0)
        a += 360.0;
    return a;
}

// A flood fill from the first pixel over its eight neighbours. It returns true only if every pixel
// is reached. An empty list gives false, so a primitive that draws nothing fails the test.
bool eightConnected(const std::vector<Pixel>& pixels) {
    if (pixels.empty())
        return false;
    const std::set<Pixel> all(pixels.begin(), pixels.end());
    std::set<Pixel> seen{pixels.front()};
    std::vector<Pixel> todo{pixels.front()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (all.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
                    todo.push_back({x + dx, y + dy});
    }
    // Comparing with the set's size, not the vector's, makes duplicate entries harmless.
    return seen.size() == all.size();
}

TEST(Canvas, LinesRunBetweenRoundedEndpointsWithoutGaps) {
    // Endpoints are expected at the rounded coordinates, and length is one pixel per step along
    // the longer axis plus one. For example, (10.4, 10.6) to (20.2, 45.5) rounds to (10, 11) to
    // (20, 46), so dy = 35 gives 36 pixels, and a single point gives 1.
    struct Case {
        Point a, b;
        Pixel first, last;
        int length; // pixels drawn
    };
    const Case cases[] = {
        {{10, 10}, {40, 10}, {10, 10}, {40, 10}, 31},
        {{10.4, 10.6}, {20.2, 45.5}, {10, 11}, {20, 46}, 36},
        {{100, 50}, {60, 70}, {100, 50}, {60, 70}, 41},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}, 1},
    };
    for (const Case& c : cases) {
        Frame f;
        Canvas(f).line(c.a, c.b);
        const auto px = blackPixels(f);
        EXPECT_EQ(static_cast<int>(px.size()), c.length);
        EXPECT_TRUE(f.isBlack(c.first.first, c.first.second));
        EXPECT_TRUE(f.isBlack(c.last.first, c.last.second));
        EXPECT_TRUE(eightConnected(px));
    }
}

// A line reaching past both side edges on row 10 must leave exactly one pixel per column. The
// unchanged count after the circle shows the circle draws nothing and leaves the earlier line
// alone.
TEST(Canvas, ClipsAtTheFrameEdge) {
    Frame f;
    Canvas(f).line({-50, 10}, {Frame::kWidth + 50.0, 10});
    EXPECT_EQ(static_cast<int>(blackPixels(f).size()), Frame::kWidth);
    Canvas(f).circle({0, 0}, 1000.0); // entirely outside
    EXPECT_EQ(static_cast<int>(blackPixels(f).size()), Frame::kWidth);
}

// The centre sits off the pixel grid so rounding is exercised. Every pixel must lie within one
// pixel of the radius. An arc from 0 to pi must stay at or above the centre row, so the canvas
// measures angles counter-clockwise with y up although screen y runs down.
TEST(Canvas, CirclesAndArcsAreConnectedAndOnTheirRadius) {
    for (const double r : {3.0, 9.0, 40.0}) {
        Frame f;
        const Point c{120.3, 130.7};
        Canvas canvas(f);
        canvas.circle(c, r);
        const auto px = blackPixels(f);
        EXPECT_TRUE(eightConnected(px)) << r;
        for (const auto& [x, y] : px)
            EXPECT_NEAR((pixelPoint(x, y) - c).length(), r, 1.0) << r;
        Frame half;
        Canvas(half).arc(c, r, 0.0, pi);
        for (const auto& [x, y] : blackPixels(half)) {
            EXPECT_LE(y, c.y + 1.0) << "an upper half arc stays above its centre";
        }
        EXPECT_TRUE(eightConnected(blackPixels(half)));
    }
}

// Compares every pair once (j > i); the message numbers holders from 1.
TEST(FrameDrawing, AllFramesDiffer) {
    const auto& f = assets();
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t j = i + 1; j < f.size(); ++j)
            EXPECT_FALSE(f[i] == f[j]) << "holders " << i + 1 << " and " << j + 1;
}

// Every frame must have its marker pixel black, and no other black pixel may appear from row 250
// down.
TEST(FrameDrawing, MarkerPixelAndNothingElseAtTheBottom) {
    for (std::size_t i = 0; i < assets().size(); ++i) {
        EXPECT_TRUE(assets()[i].isBlack(m::kMarkerX, m::kMarkerY)) << "holder " << i + 1;
        for (const auto& [x, y] : blackPixels(assets()[i])) {
            if (y >= 250) {
                EXPECT_TRUE(x == m::kMarkerX && y == m::kMarkerY) << "holder " << i + 1 << " at " << x << "," << y;
            }
        }
    }
}

// Within one setting, frames 2 to kLastRestPosition + 1 may differ from frame 1 only inside the
// cam area: the levers and valve are the same while at rest.
TEST(FrameDrawing, RestFramesDifferOnlyInsideTheCamArea) {
    for (int set = 0; set < m::kSettings; ++set)
        for (int position = 1; position <= m::kLastRestPosition; ++position)
            for (const auto& [x, y] : differences(holder(set, 0), holder(set, position))) {
                EXPECT_TRUE(inCamArea(x, y)) << "set " << set << " frame " << position + 1 << " at " << x << "," << y;
            }
}

// At every position the two settings never differ inside the cam area, so the cam is drawn alike
// in both settings.
TEST(FrameDrawing, CamAreaIsTheSameInBothSettings) {
    for (int position = 0; position < m::kPositions; ++position)
        for (const auto& [x, y] : differences(holder(0, position), holder(1, position))) {
            EXPECT_FALSE(inCamArea(x, y)) << "frame " << position + 1 << " at " << x << "," << y;
        }
}

// c.settingX holds the x of M for each setting. At rest, every difference between the settings
// must fall in one of the two member boxes and no lower than the gap plus its margin.
TEST(FrameDrawing, AtRestTheSettingsDifferOnlyWhereTheMemberStands) {
    const auto& c = m::calibration();
    for (int position = 0; position <= m::kLastRestPosition; ++position) {
        for (const auto& [x, y] : differences(holder(0, position), holder(1, position))) {
            EXPECT_TRUE(inMemberBox(x, y, c.settingX[0]) || inMemberBox(x, y, c.settingX[1]))
                << "frame " << position + 1 << " at " << x << "," << y;
            EXPECT_LE(y, kLeverGapBottom + 4) << "long lever, valve and post are the same in both settings";
        }
        // Each setting shows M in its own place and only there.
        for (int set = 0; set < m::kSettings; ++set) {
            // More than 20 black pixels in a setting's own band and none in the other setting's
            // band; 1 - set assumes exactly two settings.
            EXPECT_GT(blackInMemberBand(holder(set, position), c.settingX[set]), 20);
            EXPECT_EQ(blackInMemberBand(holder(set, position), c.settingX[1 - set]), 0);
        }
    }
}

TEST(FrameDrawing, ValveTravelFromThePixels) {
    struct Case {
        int set;
        int peakTravel;
    };
    for (const Case c : {Case{0, 32}, Case{1, 5}}) {
        // Travel is the head's bottom row minus its rest row, positive downward. The rest row of
        // frame 1 must match kHeadBottomRestY in both settings.
        const int rest = headBottomRow(holder(c.set, 0));
        EXPECT_EQ(rest, m::kHeadBottomRestY);
        for (int position = 0; position < m::kPositions; ++position) {
            const int travel = headBottomRow(holder(c.set, position)) - rest;
            if (position <= m::kLastRestPosition) {
                EXPECT_EQ(travel, 0) << "set " << c.set << " frame " << position + 1;
            } else if (position == m::kPeakPosition) {
                EXPECT_EQ(travel, c.peakTravel) << "set " << c.set;
            } else {
                // Between rest and peak, travel must be non-negative and strictly below the peak,
                // so only the peak frame reaches full travel.
                EXPECT_TRUE(travel >= 0 && travel < c.peakTravel)
                    << "set " << c.set << " frame " << position + 1 << ": " << travel;
            }
        }
    }
}

TEST(FrameDrawing, LobeTurnsCounterClockwiseTwentyDegreesPerFrame) {
    for (int set = 0; set < m::kSettings; ++set)
        for (int position = 0; position < m::kPositions; ++position) {
            // next wraps to 0, so the step from the last frame back to the first is checked too.
            // For example, 170 to -170 gives a raw -340, which wraps to +20.
            const int next = (position + 1) % m::kPositions;
            const double step = wrapDegrees(lobeDirection(holder(set, next)) - lobeDirection(holder(set, position)));
            EXPECT_NEAR(step, 20.0, 3.0) << "set " << set << " frame " << position + 1;
        }
    // At the peak the lobe points at the roller.
    const Point toRoller = m::rollerRest() - m::kCamCentre;
    // toRoller.y is negated to match lobeDirection's y-up convention before taking the angle.
    const double towardRoller = std::atan2(-toRoller.y, toRoller.x) * 180.0 / pi;
    EXPECT_NEAR(wrapDegrees(lobeDirection(holder(0, m::kPeakPosition)) - towardRoller), 0.0, 10.0);
}

} // namespace
