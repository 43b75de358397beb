/*
 * Maps angles to screen points, negating y so that positive angles turn counter-clockwise on a
 * y-down frame, and samples arcs for drawing.
 */
#include "geometry.h"

namespace drovane {

Point polar(Point centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
}

double direction(Point step) { return std::atan2(-step.y, step.x); }

Point Placement::operator()(Point local) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {origin.x + c * local.x + s * local.y, origin.y - s * local.x + c * local.y};
}

std::vector<Point> arcPoints(Point centre, double radius, double from, double to) {
    constexpr double kSampleSpacing = 0.5;
    const double span = to - from;
    // Arc length over the spacing, rounded up, plus one: a full circle of radius 3 gives
    // ceil(18.85 / 0.5) = 38, so 39 steps and 40 points; a zero span or radius gives two equal
    // points.
    const int steps = 1 + static_cast<int>(std::ceil(std::abs(span) * radius / kSampleSpacing));
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        points.push_back(polar(centre, radius, from + span * i / steps));
    return points;
}

} // namespace drovane
