#pragma once

#include "geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace drovane::icon {

// The application icon, drawn from the mechanism model: the cam lifting the
// roller lever, which presses the arc-shaped member onto the long lever, on a
// light plate. Coordinates in icon units, kUnits across, y down.
inline constexpr double kUnits = 256.0;

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct Shape {
    enum class Kind { Polygon, Polyline, Circle };
    Kind kind = Kind::Polygon;
    std::vector<Point> points; // a circle's centre is its only point
    double radius = 0.0;
    std::optional<Colour> fill;
    std::optional<Colour> stroke;
    double strokeWidth = 0.0; // strokes have round caps and joins
};

// The icon as painted at `pixels` across; 0 gives the scalable design. Small
// sizes keep every line at least a pixel wide.
std::vector<Shape> iconShapes(int pixels);

// The icon for launchers that cut their own shape out of a square (Android's
// maskable icons, iOS's home screen): paper to every edge, and the mechanism
// within the central circle of kSafeZone of the width, which every such mask
// leaves whole. Painted at `pixels` across.
inline constexpr double kSafeZone = 0.8;
inline constexpr Colour kFullBleedPaper{246, 244, 238};
std::vector<Shape> fullBleedIconShapes(int pixels);

// The Windows installer's pictures, in pixels at 100 % scaling: the panel on
// the left of the welcome and finish pages, and the picture in the inner
// pages' header. Both are opaque, for a 24-bit bitmap.
inline constexpr int kWizardWidth = 164;
inline constexpr int kWizardHeight = 314;
inline constexpr int kHeaderWidth = 150;
inline constexpr int kHeaderHeight = 57;
// The mechanism at its size in the program's frames, on the icon's paper.
std::vector<Shape> wizardShapes();
// The icon at the right end of the white header.
std::vector<Shape> headerShapes();

} // namespace drovane::icon
