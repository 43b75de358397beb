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

// Sizes of the parts only the drawing knows; the moving parts' are in mechanism.h.

// Cam outline.
constexpr int kCamProfileSamples = 720;

// Pins seen end-on (L1's pivot, the ball at L2's pivot): a small circle round a dot.
constexpr double kPinRadius = 3.0;

// Roller axle.
constexpr double kAxleRadius = 3.0;
constexpr double kAxleCrossArm = 2.0;

// Bracket hanging from a fixed base; its eye carries L1's pivot pin.
constexpr double kBracketBaseY = 40.0;
constexpr double kBracketBaseHalfLength = 16.0;
constexpr double kBracketFootOffset = 12.0; // each foot this far left or right of the pivot
constexpr double kBracketEyeRadius = 9.0;

// M's centre line bows this far left of the chord between its end centres.
constexpr double kMemberBow = 5.0;

// Post under L2's pivot: a forked head round the ball, standing on a fixed base.
constexpr double kPostHeadRadius = 8.0;
constexpr double kPostHalfWidth = 6.0;
constexpr double kPostBaseY = 236.0;
constexpr double kPostBaseHalfLength = 18.0;

// Valve stem and head; the head's heights are measured up from its bottom.
constexpr double kStemHalfWidth = 3.0;
constexpr double kHeadHalfWidth = 13.0;
constexpr double kHeadNeckHeight = 13.0; // where the head's cone leaves the stem
constexpr double kHeadRimHeight = 3.0;

// Spring: a retainer plate on the stem, its faces this far below the stem's
// top, and coils from it down to the guide, their sides swinging between
// kSpringInner and kSpringOuter from the stem's axis.
constexpr double kRetainerTopDrop = 6.0;
constexpr double kRetainerBottomDrop = 9.0;
constexpr double kRetainerHalfWidth = 14.0;
constexpr int kSpringTurns = 5;
constexpr double kSpringInner = 7.0;
constexpr double kSpringOuter = 13.0;

// Fixed guide round the stem and seat the head closes against, both in
// section; widths are measured from the stem's axis.
constexpr double kGuideTopY = 180.0;
constexpr double kGuideBottomY = 192.0;
constexpr double kGuideInner = 4.0;
constexpr double kGuideOuter = 16.0;
constexpr double kSeatTopY = m::kHeadBottomRestY - 19.0;
constexpr double kSeatBottomY = m::kHeadBottomRestY - 4.0;
constexpr double kSeatBore = 7.0;
constexpr double kSeatOuter = 34.0;
// The bore's lower edge is bevelled at 45 degrees: the head's cone at rest.
constexpr double kSeatBevel = 5.0;

constexpr int kHatchSpacing = 4;      // fixed material: every fourth diagonal of pixels
constexpr double kGroundStroke = 4.0; // fixed bases: strokes this long and this far apart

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
            if ((x + y) % kHatchSpacing == 0 && inside(polygon, x, y))
                canvas.pixel(x, y);
}

// A fixed base: a line with short strokes on the side away from the part.
void ground(Canvas& canvas, double x0, double x1, double y, bool strokesBelow) {
    canvas.line({x0, y}, {x1, y});
    const double dy = strokesBelow ? kGroundStroke : -kGroundStroke;
    for (double x = x0 + kGroundStroke; x <= x1; x += kGroundStroke)
        canvas.line({x, y}, {x - kGroundStroke, y + dy});
}

void centreCross(Canvas& canvas, Point c, double arm) {
    canvas.line({c.x - arm, c.y}, {c.x + arm, c.y});
    canvas.line({c.x, c.y - arm}, {c.x, c.y + arm});
}

void drawPin(Canvas& canvas, Point centre) {
    canvas.circle(centre, kPinRadius);
    canvas.pixel(roundToPixel(centre.x), roundToPixel(centre.y));
}

void drawCam(Canvas& canvas, const m::Pose& pose) {
    const double h = m::calibration().lobeHeight;
    std::vector<Point> profile;
    for (int i = 0; i < kCamProfileSamples; ++i) {
        const double psi = -pi + 2.0 * pi * i / kCamProfileSamples;
        profile.push_back(polar(m::kCamCentre, m::camRadius(psi, h), pose.lobeAngle + psi));
    }
    canvas.polyline(profile, true);
    canvas.circle(m::kCamCentre, m::kShaftRadius);
    centreCross(canvas, m::kCamCentre, m::kShaftCrossArm);
    canvas.line(polar(m::kCamCentre, m::kLobeLineInner, pose.lobeAngle),
                polar(m::kCamCentre, m::kLobeLineOuter, pose.lobeAngle));
}

// L1 with its pivot pin, and the roller it carries.
void drawFollower(Canvas& canvas, const m::Pose& pose) {
    const double w = m::kFollowerHalfWidth;
    const double reach = m::followerLength();
    const Placement at{m::kFollowerPivot, -pose.followerAngle}; // turning down is clockwise
    // The bar runs under the roller; its lines stop at the roller's rim.
    const double hidden = std::sqrt(m::kRollerRadius * m::kRollerRadius - w * w);
    placedLine(canvas, at, {0, -w}, {reach - hidden, -w});
    placedLine(canvas, at, {0, w}, {reach - hidden, w});
    // The round end about the pivot, from the bottom clockwise round to the top.
    placedArc(canvas, at, {0, 0}, w, -pi / 2, -3 * pi / 2);
    drawPin(canvas, m::kFollowerPivot);

    canvas.circle(pose.roller, m::kRollerRadius);
    canvas.circle(pose.roller, kAxleRadius);
    centreCross(canvas, pose.roller, kAxleCrossArm);
}

void drawBracket(Canvas& canvas) {
    const Point pivot = m::kFollowerPivot;
    ground(canvas, pivot.x - kBracketBaseHalfLength, pivot.x + kBracketBaseHalfLength, kBracketBaseY, false);
    // Each side runs from its foot to the eye, tangent to it: the tangent
    // point lies acos(radius / distance) round from the direction of the
    // foot, on the side away from the other foot.
    const Point feet[2] = {{pivot.x - kBracketFootOffset, kBracketBaseY},
                           {pivot.x + kBracketFootOffset, kBracketBaseY}};
    double touch[2];
    for (int side = 0; side < 2; ++side) {
        const Point toFoot = feet[side] - pivot;
        const double off = std::acos(kBracketEyeRadius / toFoot.length());
        touch[side] = side == 0 ? direction(toFoot) + off : direction(toFoot) - off;
        canvas.line(feet[side], polar(pivot, kBracketEyeRadius, touch[side]));
    }
    // Lower half of the eye, from the right side clockwise round the bottom to the left.
    canvas.arc(pivot, kBracketEyeRadius, touch[1], touch[0] - 2 * pi);
}

void drawMember(Canvas& canvas, const m::Pose& pose) {
    const Point top = pose.memberTop;
    const Point bottom = pose.memberBottom;
    const double rho = m::kMemberEndRadius;
    // The centre line is a circular arc through both end centres, bowing left:
    // a chord of half-length c with sagitta s lies on a circle of radius
    // (c * c + s * s) / (2 * s).
    const double halfChord = 0.5 * (bottom.y - top.y);
    const double radius = (halfChord * halfChord + kMemberBow * kMemberBow) / (2.0 * kMemberBow);
    const Point centre{top.x + radius - kMemberBow, 0.5 * (top.y + bottom.y)};
    // Both sides run clockwise from the bottom end round the left to the top end.
    const double bottomEnd = direction(bottom - centre);
    const double topEnd = direction(top - centre) - 2 * pi;
    canvas.arc(centre, radius + rho, bottomEnd, topEnd);
    canvas.arc(centre, radius - rho, bottomEnd, topEnd);
    // Each end is a half circle about its end centre from one side to the
    // other; it starts and stops on the line from `centre` through the end
    // centre, where its tangent and the sides' are the same, so the outline
    // runs on without a corner.
    canvas.arc(top, rho, topEnd, topEnd - pi);
    canvas.arc(bottom, rho, bottomEnd + pi, bottomEnd);
}

// L2 and the pad that presses on the valve stem.
void drawLongLever(Canvas& canvas, const m::Pose& pose) {
    const double w = m::kLongHalfWidth;
    const double reach = m::kValveX - m::kLongPivot.x; // negative: the lever runs left
    const Placement at{m::kLongPivot, pose.longAngle};
    placedLine(canvas, at, {reach, -w}, {0, -w});
    placedLine(canvas, at, {reach, w}, {0, w});
    // Round ends, each drawn clockwise: the left one from the bottom, the right one from the top.
    placedArc(canvas, at, {reach, 0}, w, -pi / 2, -3 * pi / 2);
    placedArc(canvas, at, {0, 0}, w, pi / 2, -pi / 2);
    // The pad: the part of its circle that stands out below the lever, from
    // where it leaves the lever's lower face on the right, round the bottom to the left.
    const double leaves = std::asin((w - m::kPadCentre.y) / m::kPadRadius);
    placedArc(canvas, at, m::kPadCentre, m::kPadRadius, -leaves, leaves - pi);
}

// The ball at L2's pivot sits in the post's forked head.
void drawPost(Canvas& canvas) {
    const Point ball = m::kLongPivot;
    drawPin(canvas, ball);
    // The head's circle is open at the bottom: the post's sides join it `open`
    // below the horizontal on either side.
    const double neck = std::sqrt(kPostHeadRadius * kPostHeadRadius - kPostHalfWidth * kPostHalfWidth);
    const double open = std::atan2(neck, kPostHalfWidth);
    // From the lower left clockwise over the top to the lower right.
    canvas.arc(ball, kPostHeadRadius, open - pi, -2 * pi - open);
    canvas.line({ball.x - kPostHalfWidth, ball.y + neck}, {ball.x - kPostHalfWidth, kPostBaseY});
    canvas.line({ball.x + kPostHalfWidth, ball.y + neck}, {ball.x + kPostHalfWidth, kPostBaseY});
    ground(canvas, ball.x - kPostBaseHalfLength, ball.x + kPostBaseHalfLength, kPostBaseY, true);
}

void drawStemAndHead(Canvas& canvas, double stemTop, double headBottom) {
    const double x = m::kValveX;
    const double neckY = headBottom - kHeadNeckHeight;
    const double rimY = headBottom - kHeadRimHeight;
    canvas.line({x - kStemHalfWidth, stemTop}, {x + kStemHalfWidth, stemTop});
    canvas.line({x - kStemHalfWidth, stemTop}, {x - kStemHalfWidth, neckY});
    canvas.line({x + kStemHalfWidth, stemTop}, {x + kStemHalfWidth, neckY});
    const std::vector<Point> head{{x - kStemHalfWidth, neckY},      {x - kHeadHalfWidth, rimY},
                                  {x - kHeadHalfWidth, headBottom}, {x + kHeadHalfWidth, headBottom},
                                  {x + kHeadHalfWidth, rimY},       {x + kStemHalfWidth, neckY}};
    canvas.polyline(head, false);
}

void drawSpring(Canvas& canvas, double stemTop) {
    const double x = m::kValveX;
    const double retainerTop = stemTop + kRetainerTopDrop;
    const double retainerBottom = stemTop + kRetainerBottomDrop;
    canvas.polyline(std::vector<Point>{{x - kRetainerHalfWidth, retainerTop},
                                       {x + kRetainerHalfWidth, retainerTop},
                                       {x + kRetainerHalfWidth, retainerBottom},
                                       {x - kRetainerHalfWidth, retainerBottom}},
                    true);
    for (const double side : {-1.0, 1.0}) {
        std::vector<Point> zigzag;
        for (int i = 0; i <= 2 * kSpringTurns; ++i) {
            const double y = retainerBottom + (kGuideTopY - retainerBottom) * i / (2 * kSpringTurns);
            zigzag.push_back({x + side * (i % 2 == 0 ? kSpringInner : kSpringOuter), y});
        }
        canvas.polyline(zigzag, false);
    }
}

void drawGuideAndSeat(Canvas& canvas) {
    const double x = m::kValveX;
    for (const double side : {-1.0, 1.0}) {
        hatchedBlock(canvas, {{x + side * kGuideOuter, kGuideTopY},
                              {x + side * kGuideInner, kGuideTopY},
                              {x + side * kGuideInner, kGuideBottomY},
                              {x + side * kGuideOuter, kGuideBottomY}});
        hatchedBlock(canvas, {{x + side * kSeatOuter, kSeatTopY},
                              {x + side * kSeatBore, kSeatTopY},
                              {x + side * kSeatBore, kSeatBottomY - kSeatBevel},
                              {x + side * (kSeatBore + kSeatBevel), kSeatBottomY},
                              {x + side * kSeatOuter, kSeatBottomY}});
    }
}

// The valve's moving parts stand `valveTravel` below their rest places.
void drawValve(Canvas& canvas, const m::Pose& pose) {
    const double stemTop = m::kValveTopRestY + pose.valveTravel;
    const double headBottom = m::kHeadBottomRestY + pose.valveTravel;
    drawStemAndHead(canvas, stemTop, headBottom);
    drawSpring(canvas, stemTop);
    drawGuideAndSeat(canvas);
}

} // namespace

Frame drawMechanismFrame(int set, int position) {
    const m::Pose pose = m::pose(set, position);
    Frame frame;
    Canvas canvas(frame);
    drawCam(canvas, pose);
    drawFollower(canvas, pose);
    drawBracket(canvas);
    drawMember(canvas, pose);
    drawLongLever(canvas, pose);
    drawPost(canvas);
    drawValve(canvas, pose);
    canvas.pixel(m::kMarkerX, m::kMarkerY);
    return frame;
}

} // namespace drovane
