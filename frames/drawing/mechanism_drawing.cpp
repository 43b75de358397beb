#include "mechanism_drawing.h"

#include "canvas.h"
#include "mechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace drovane {
namespace {

namespace m = mechanism;
using std::numbers::pi;

// A part's line and arc, given in the part's own coordinates.
void placedLine(Canvas& canvas, const Placement& at, Point a, Point b) { canvas.line(at(a), at(b)); }

void placedArc(Canvas& canvas, const Placement& at, Point centre, double radius, double from, double to) {
    std::vector<Point> points = arcPoints(centre, radius, from, to);
    for (Point& p : points)
        p = at(p);
    canvas.polyline(points, false);
}

// Pixel centres inside the polygon (even-odd), for hatching fixed parts.
bool inside(const std::vector<Point>& polygon, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// Fixed material in section: outline and 45-degree hatching.
void hatchedBlock(Canvas& canvas, const std::vector<Point>& polygon) {
    canvas.polyline(polygon, true);
    double x0 = polygon[0].x, x1 = x0, y0 = polygon[0].y, y1 = y0;
    for (const Point& p : polygon) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    for (int y = roundToPixel(y0); y <= roundToPixel(y1); ++y)
        for (int x = roundToPixel(x0); x <= roundToPixel(x1); ++x)
            if ((x + y) % 4 == 0 && inside(polygon, x, y))
                canvas.pixel(x, y);
}

// A fixed base: a line with short strokes on the side away from the part.
void ground(Canvas& canvas, double x0, double x1, double y, bool strokesBelow) {
    canvas.line({x0, y}, {x1, y});
    const double dy = strokesBelow ? 4.0 : -4.0;
    for (double x = x0 + 4.0; x <= x1; x += 4.0)
        canvas.line({x, y}, {x - 4.0, y + dy});
}

void centreCross(Canvas& canvas, Point c, double arm) {
    canvas.line({c.x - arm, c.y}, {c.x + arm, c.y});
    canvas.line({c.x, c.y - arm}, {c.x, c.y + arm});
}

void drawCam(Canvas& canvas, const m::Pose& pose) {
    const double h = m::calibration().lobeHeight;
    constexpr int kSamples = 720;
    std::vector<Point> profile;
    for (int i = 0; i < kSamples; ++i) {
        const double psi = -pi + 2.0 * pi * i / kSamples;
        profile.push_back(polar(m::kCamCentre, m::camRadius(psi, h), pose.lobeAngle + psi));
    }
    canvas.polyline(profile, true);
    canvas.circle(m::kCamCentre, m::kShaftRadius);
    centreCross(canvas, m::kCamCentre, m::kShaftCrossArm);
    canvas.line(polar(m::kCamCentre, m::kLobeLineInner, pose.lobeAngle),
                polar(m::kCamCentre, m::kLobeLineOuter, pose.lobeAngle));
}

void drawFollower(Canvas& canvas, const m::Pose& pose) {
    const Point a = m::kFollowerPivot;
    const double length = m::followerLength();
    const double w = m::kFollowerHalfWidth;
    const Placement at{a, -pose.followerAngle};  // turning down is clockwise
    // The bar runs under the roller; its lines stop at the roller's rim.
    const double hidden = std::sqrt(m::kRollerRadius * m::kRollerRadius - w * w);
    placedLine(canvas, at, {0, -w}, {length - hidden, -w});
    placedLine(canvas, at, {0, w}, {length - hidden, w});
    // The round end about the pivot, from the bottom clockwise round to the top.
    placedArc(canvas, at, {0, 0}, w, -pi / 2, -3 * pi / 2);
    canvas.circle(a, 3.0);
    canvas.pixel(roundToPixel(a.x), roundToPixel(a.y));

    canvas.circle(pose.roller, m::kRollerRadius);
    canvas.circle(pose.roller, 3.0);
    centreCross(canvas, pose.roller, 2.0);

    // Hanging bracket that carries the pivot pin.
    ground(canvas, a.x - 16, a.x + 16, 40.0, false);
    const double eye = 9.0;
    const Point feet[2] = {{a.x - 12, 40.0}, {a.x + 12, 40.0}};
    double touch[2];
    for (int side = 0; side < 2; ++side) {
        const Point toFoot = feet[side] - a;
        const double off = std::acos(eye / toFoot.length());
        touch[side] = side == 0 ? direction(toFoot) + off : direction(toFoot) - off;
        canvas.line(feet[side], polar(a, eye, touch[side]));
    }
    // Lower half of the eye, from the right side clockwise round the bottom to the left.
    canvas.arc(a, eye, touch[1], touch[0] - 2 * pi);
}

void drawMember(Canvas& canvas, const m::Pose& pose) {
    const Point top = pose.memberTop;
    const Point bottom = pose.memberBottom;
    const double rho = m::kMemberEndRadius;
    // The centre line is a circular arc through both end centres, bowing left.
    const double halfChord = 0.5 * (bottom.y - top.y);
    const double sagitta = 5.0;
    const double radius = (halfChord * halfChord + sagitta * sagitta) / (2.0 * sagitta);
    const Point centre{top.x + radius - sagitta, 0.5 * (top.y + bottom.y)};
    // Both sides run clockwise from the bottom end round the left to the top end.
    const double bottomEnd = direction(bottom - centre);
    const double topEnd = direction(top - centre) - 2 * pi;
    canvas.arc(centre, radius + rho, bottomEnd, topEnd);
    canvas.arc(centre, radius - rho, bottomEnd, topEnd);
    canvas.arc(top, rho, topEnd, topEnd - pi);
    canvas.arc(bottom, rho, bottomEnd + pi, bottomEnd);
}

void drawLongLever(Canvas& canvas, const m::Pose& pose) {
    const Point q = m::kLongPivot;
    const double w = m::kLongHalfWidth;
    const double reach = m::kValveX - q.x;  // negative: the lever runs left
    const Placement at{q, pose.longAngle};
    placedLine(canvas, at, {reach, -w}, {0, -w});
    placedLine(canvas, at, {reach, w}, {0, w});
    // Round ends, each drawn clockwise: the left one from the bottom, the right one from the top.
    placedArc(canvas, at, {reach, 0}, w, -pi / 2, -3 * pi / 2);
    placedArc(canvas, at, {0, 0}, w, pi / 2, -pi / 2);
    // The pad: the part of its circle that stands out below the lever, from
    // where it leaves the lever's lower face on the right, round the bottom to the left.
    const double leaves = std::asin((w - m::kPadCentre.y) / m::kPadRadius);
    placedArc(canvas, at, m::kPadCentre, m::kPadRadius, -leaves, leaves - pi);

    // Ball on the post, inside the post's forked head.
    canvas.circle(q, 3.0);
    canvas.pixel(roundToPixel(q.x), roundToPixel(q.y));
    const double head = 8.0;
    const double postHalf = 6.0;
    const double neck = std::sqrt(head * head - postHalf * postHalf);
    const double open = std::atan2(neck, postHalf);
    // From the lower left clockwise over the top to the lower right.
    canvas.arc(q, head, open - pi, -2 * pi - open);
    const double baseY = 236.0;
    canvas.line({q.x - postHalf, q.y + neck}, {q.x - postHalf, baseY});
    canvas.line({q.x + postHalf, q.y + neck}, {q.x + postHalf, baseY});
    ground(canvas, q.x - 18, q.x + 18, baseY, true);
}

void drawValve(Canvas& canvas, const m::Pose& pose) {
    const double x = m::kValveX;
    const double d = pose.valveTravel;
    const double top = m::kValveTopRestY + d;
    const double bottom = m::kHeadBottomRestY + d;
    const double stemHalf = 3.0;
    const double neckY = bottom - 13.0;  // where the head's cone starts
    const double rimY = bottom - 3.0;
    const double headHalf = 13.0;

    canvas.line({x - stemHalf, top}, {x + stemHalf, top});
    canvas.line({x - stemHalf, top}, {x - stemHalf, neckY});
    canvas.line({x + stemHalf, top}, {x + stemHalf, neckY});
    const std::vector<Point> head{{x - stemHalf, neckY}, {x - headHalf, rimY}, {x - headHalf, bottom},
                                  {x + headHalf, bottom}, {x + headHalf, rimY}, {x + stemHalf, neckY}};
    canvas.polyline(head, false);

    // Spring retainer on the stem, spring down to the guide.
    const double retainerTop = top + 6.0;
    const double retainerBottom = top + 9.0;
    canvas.polyline(std::vector<Point>{{x - 14, retainerTop}, {x + 14, retainerTop}, {x + 14, retainerBottom},
                                       {x - 14, retainerBottom}},
                    true);
    const double guideTop = 180.0;
    const double guideBottom = 192.0;
    constexpr int kTurns = 5;
    for (const double side : {-1.0, 1.0}) {
        std::vector<Point> zigzag;
        for (int i = 0; i <= 2 * kTurns; ++i) {
            const double y = retainerBottom + (guideTop - retainerBottom) * i / (2 * kTurns);
            zigzag.push_back({x + side * (i % 2 == 0 ? 7.0 : 13.0), y});
        }
        canvas.polyline(zigzag, false);
    }

    // Fixed guide round the stem and the seat the head closes against.
    hatchedBlock(canvas, {{x - 16, guideTop}, {x - 4, guideTop}, {x - 4, guideBottom}, {x - 16, guideBottom}});
    hatchedBlock(canvas, {{x + 4, guideTop}, {x + 16, guideTop}, {x + 16, guideBottom}, {x + 4, guideBottom}});
    const double seatTop = m::kHeadBottomRestY - 19.0;
    const double seatBottom = m::kHeadBottomRestY - 4.0;
    const double bore = 7.0;
    const double bevel = bore + (seatBottom - seatTop - 10.0);
    for (const double side : {-1.0, 1.0}) {
        hatchedBlock(canvas, {{x + side * 34, seatTop},
                              {x + side * bore, seatTop},
                              {x + side * bore, seatBottom - 5.0},
                              {x + side * bevel, seatBottom},
                              {x + side * 34, seatBottom}});
    }
}

} // namespace

Frame drawMechanismFrame(int set, int position) {
    const m::Pose pose = m::pose(set, position);
    Frame frame;
    Canvas canvas(frame);
    drawCam(canvas, pose);
    drawFollower(canvas, pose);
    drawMember(canvas, pose);
    drawLongLever(canvas, pose);
    drawValve(canvas, pose);
    canvas.pixel(m::kMarkerX, m::kMarkerY);
    return frame;
}

} // namespace drovane
