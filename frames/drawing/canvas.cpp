/*
 * Turns geometry into black pixels on the frame: lines by integer error stepping, polylines as
 * chained lines, and circles and arcs as polylines through arcPoints() samples, all going through
 * pixel().
 */
#include "canvas.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace drovane {

int roundToPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void Canvas::pixel(int x, int y) {
    if (Frame::contains(x, y))
        frame_.setBlack(x, y);
}

void Canvas::line(Point a, Point b) {
    int x0 = roundToPixel(a.x);
    int y0 = roundToPixel(a.y);
    const int x1 = roundToPixel(b.x);
    const int y1 = roundToPixel(b.y);
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // dy is kept negative so err balances both axes; each test moves one axis, and both passing
    // makes a diagonal step. From (0,0) to (3,1): err 2, then pixels (1,0), (2,1), (3,1).
    int err = dx + dy;
    for (;;) {
        pixel(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::polyline(std::span<const Point> points, bool closed) {
    if (points.empty())
        return;
    // A lone point still marks its pixel.
    if (points.size() == 1)
        line(points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
    // With only two points, closing would just retrace the one segment.
    if (closed && points.size() > 2)
        line(points.back(), points.front());
}

void Canvas::circle(Point centre, double radius) { arc(centre, radius, 0.0, 2 * std::numbers::pi); }

void Canvas::arc(Point centre, double radius, double from, double to) {
    polyline(arcPoints(centre, radius, from, to), false);
}

} // namespace drovane
