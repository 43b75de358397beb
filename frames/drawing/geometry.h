#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace drovane {

// Plane geometry for the mechanism and its drawing, in frame pixels: x to the
// right, y down. Angles are in radians and, as in Qt, counter-clockwise on
// screen: 0 points right, pi/2 points up.

// A point, or the step from one point to another.
struct Point {
    double x = 0;
    double y = 0;

    double length() const { return std::sqrt(x * x + y * y); }

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(double s, Point p) { return {s * p.x, s * p.y}; }
};

// The point at `radius` from `centre` in direction `angle`.
Point polar(Point centre, double radius, double angle);

// The direction in which `step` points.
double direction(Point step);

// Where a rigid part is: the part's own coordinates (x right, y down, as the
// frame's when the part is unturned) turned by `angle` about their origin and
// moved to `origin`.
struct Placement {
    Point origin;
    double angle = 0.0;

    Point operator()(Point local) const;
};

// Points along the circle around `centre` from angle `from` to angle `to`, in
// that order: counter-clockwise when `to` > `from`, clockwise when `to` < `from`.
// They lie well under a pixel apart, so lines joining them never break.
std::vector<Point> arcPoints(Point centre, double radius, double from, double to);

} // namespace drovane
