#include "icon_design.h"

#include "mechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drovane::icon {
namespace {

namespace m = mechanism;

using std::numbers::pi;

constexpr Colour kPaper = kFullBleedPaper;
constexpr Colour kEdge{60, 60, 60};
constexpr Colour kInk{20, 20, 20};

// The plate: a rounded square inset from the icon's edge.
constexpr double kPlateInset = 12.0;
constexpr double kPlateCorner = 36.0;
constexpr double kPlateEdgeWidth = 6.0;
// Room between the plate's edge and the mechanism.
constexpr double kContentInset = 26.0;

// The icon shows the right part of the drawing, where the cam works, so the
// cam stays big enough to read at 16 px: the levers are cut at this x (frame
// pixels), the post below the long lever's pivot after kPostStub.
constexpr double kCutX = 122.0;
constexpr double kPostStub = 24.0;
// No line thinner than this many pixels, so the small sizes keep their shapes.
constexpr double kThinnestLinePixels = 1.25;
constexpr int kCamSamples = 180;
constexpr int kCornerSteps = 8;

// The drawing the icon shows: the large lift, the lobe on the roller.
constexpr int kSetting = 0;
constexpr int kPosition = m::kPeakPosition;

// The point of the line from `a` to `b` at x = kCutX.
Point cutAt(Point a, Point b) {
    const double t = (kCutX - a.x) / (b.x - a.x);
    return {kCutX, a.y + t * (b.y - a.y)};
}

// Parts in frame pixels before they are fitted onto the plate.
std::vector<Shape> mechanismShapes() {
    const m::Pose pose = m::pose(kSetting, kPosition);
    std::vector<Shape> shapes;
    const auto bar = [&shapes](std::vector<Point> points, double width) {
        shapes.push_back({Shape::Kind::Polyline, std::move(points), 0.0, std::nullopt, kInk, width});
    };
    const auto disc = [&shapes](Point centre, double radius, Colour fill, std::optional<Colour> edge, double width) {
        shapes.push_back({Shape::Kind::Circle, {centre}, radius, fill, edge, width});
    };

    // Long lever on its post.
    const Point q = m::kLongPivot;
    const double reach = m::kValveX - q.x;
    const Point leftEnd = polar(q, reach, pose.longAngle);
    bar({q, {q.x, q.y + kPostStub}}, 9.0);
    bar({cutAt(leftEnd, q), q}, 2.0 * m::kLongHalfWidth);
    disc(q, 3.0, kPaper, std::nullopt, 0.0);

    // Arc-shaped member between the levers.
    bar({pose.memberTop, pose.memberBottom}, 2.0 * m::kMemberEndRadius);

    // Roller lever.
    const Point roller = pose.roller;
    bar({cutAt(m::kFollowerPivot, roller), roller}, 2.0 * m::kFollowerHalfWidth);

    // Cam with its shaft, and the roller it lifts.
    std::vector<Point> profile;
    const double lobeHeight = m::calibration().lobeHeight;
    for (int i = 0; i < kCamSamples; ++i) {
        const double psi = -pi + 2.0 * pi * i / kCamSamples;
        profile.push_back(polar(m::kCamCentre, m::camRadius(psi, lobeHeight), pose.lobeAngle + psi));
    }
    shapes.push_back({Shape::Kind::Polygon, std::move(profile), 0.0, kInk, std::nullopt, 0.0});
    disc(m::kCamCentre, m::kShaftRadius, kPaper, std::nullopt, 0.0);
    disc(roller, m::kRollerRadius, kPaper, kInk, 4.0);
    disc(roller, 2.5, kInk, std::nullopt, 0.0);
    return shapes;
}

struct Box {
    double left, top, right, bottom;
};

Box bounds(const std::vector<Shape>& shapes) {
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const Shape& s : shapes) {
        const double reach = s.radius + s.strokeWidth / 2.0;
        for (const Point& p : s.points) {
            box.left = std::min(box.left, p.x - reach);
            box.top = std::min(box.top, p.y - reach);
            box.right = std::max(box.right, p.x + reach);
            box.bottom = std::max(box.bottom, p.y + reach);
        }
    }
    return box;
}

Shape plate() {
    constexpr double lo = kPlateInset;
    constexpr double hi = kUnits - kPlateInset;
    constexpr double r = kPlateCorner;
    const Point corners[] = {{hi - r, lo + r}, {lo + r, lo + r}, {lo + r, hi - r}, {hi - r, hi - r}};
    std::vector<Point> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= kCornerSteps; ++step) {
            const double angle = (corner + static_cast<double>(step) / kCornerSteps) * pi / 2.0;
            outline.push_back(polar(corners[corner], r, angle));
        }
    return {Shape::Kind::Polygon, std::move(outline), 0.0, kPaper, kEdge, kPlateEdgeWidth};
}

// The parts moved by (dx, dy) after scaling by `scale`, no line thinner than
// the icon at `pixels` can show.
void place(std::vector<Shape>& icon, std::vector<Shape> parts, double scale, double dx, double dy, int pixels) {
    const double thinnest = pixels == 0 ? 0.0 : kThinnestLinePixels * kUnits / pixels;
    for (Shape& s : parts) {
        for (Point& p : s.points)
            p = {dx + scale * p.x, dy + scale * p.y};
        s.radius *= scale;
        if (s.stroke)
            s.strokeWidth = std::max(s.strokeWidth * scale, thinnest);
        icon.push_back(std::move(s));
    }
}

// A rectangle filled with `colour`, no edge.
Shape filledRectangle(double width, double height, Colour colour) {
    return {Shape::Kind::Polygon,
            {{0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}},
            0.0,
            colour,
            std::nullopt,
            0.0};
}

// The wizard's drawing sits with its middle this far down the panel, above
// the middle, where the eye meets the welcome text's title.
constexpr double kWizardDrawingMiddle = 0.4;
constexpr int kHeaderIconPixels = 48;
constexpr Colour kHeaderBackground{255, 255, 255};

} // namespace

std::vector<Shape> iconShapes(int pixels) {
    std::vector<Shape> parts = mechanismShapes();

    // Fit the design-size parts into the plate, centred.
    const Box box = bounds(parts);
    const double room = kUnits - 2.0 * (kPlateInset + kContentInset);
    const double scale = room / std::max(box.right - box.left, box.bottom - box.top);
    const double dx = (kUnits - scale * (box.right - box.left)) / 2.0 - scale * box.left;
    const double dy = (kUnits - scale * (box.bottom - box.top)) / 2.0 - scale * box.top;

    std::vector<Shape> icon{plate()};
    if (pixels != 0)
        icon.front().strokeWidth = std::max(icon.front().strokeWidth, kThinnestLinePixels * kUnits / pixels);
    place(icon, std::move(parts), scale, dx, dy, pixels);
    return icon;
}

std::vector<Shape> fullBleedIconShapes(int pixels) {
    std::vector<Shape> parts = mechanismShapes();

    // Centre the parts and fit their farthest reach into the safe circle, with
    // room for the thinnest lines' widening and the anti-aliased edge.
    const Box box = bounds(parts);
    const Point centre{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
    double farthest = 0.0;
    for (const Shape& s : parts) {
        const double reach = s.radius + s.strokeWidth / 2.0;
        for (const Point& p : s.points)
            farthest = std::max(farthest, std::hypot(p.x - centre.x, p.y - centre.y) + reach);
    }
    constexpr double kMargin = 6.0;
    const double scale = (kSafeZone * kUnits / 2.0 - kMargin) / farthest;

    std::vector<Shape> icon{filledRectangle(kUnits, kUnits, kPaper)};
    place(icon, std::move(parts), scale, kUnits / 2.0 - scale * centre.x, kUnits / 2.0 - scale * centre.y, pixels);
    return icon;
}

std::vector<Shape> wizardShapes() {
    std::vector<Shape> parts = mechanismShapes();

    // One frame pixel to one pixel, moved by whole pixels, so the bars keep
    // the frames' whole widths; half a pixel more across puts the upright
    // post (an odd width around a whole x) on pixel centres, its sides sharp.
    const Box box = bounds(parts);
    const double dx = std::round((kWizardWidth - (box.right - box.left)) / 2.0 - box.left) + 0.5;
    const double dy = std::round(kWizardHeight * kWizardDrawingMiddle - (box.top + box.bottom) / 2.0);
    std::vector<Shape> wizard{filledRectangle(kWizardWidth, kWizardHeight, kPaper)};
    place(wizard, std::move(parts), 1.0, dx, dy, 0);
    return wizard;
}

std::vector<Shape> headerShapes() {
    // The icon as drawn for the 48 px icon file, at whole-pixel offsets, so
    // its lines fall on the same pixels.
    constexpr double scale = kHeaderIconPixels / kUnits;
    constexpr int margin = (kHeaderHeight - kHeaderIconPixels) / 2;
    std::vector<Shape> header{filledRectangle(kHeaderWidth, kHeaderHeight, kHeaderBackground)};
    place(header, iconShapes(kHeaderIconPixels), scale, kHeaderWidth - margin - kHeaderIconPixels, margin, 0);
    return header;
}

} // namespace drovane::icon
