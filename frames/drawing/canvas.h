#pragma once

#include "frame.h"
#include "geometry.h"

#include <span>

namespace drovane {

// Draws 1-pixel black lines onto a frame: no fills, no anti-aliasing.
// Anything outside the frame is dropped silently.
class Canvas {
public:
    explicit Canvas(Frame& frame) : frame_(frame) {}

    void pixel(int x, int y);
    // The endpoints are rounded to the nearest pixel; the line is 8-connected.
    void line(Point a, Point b);
    void polyline(std::span<const Point> points, bool closed);
    void circle(Point centre, double radius);
    // From angle `from` to `to`, the way arcPoints() runs.
    void arc(Point centre, double radius, double from, double to);

private:
    Frame& frame_;
};

// Nearest pixel; halves go up, the same on every machine.
int roundToPixel(double v);

} // namespace drovane
