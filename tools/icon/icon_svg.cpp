/*
 * Writes the scalable icon as SVG text from the same shape list the raster code paints. Each shape
 * becomes a polygon, polyline or circle element. Helpers format coordinates to two fixed decimals,
 * colours as hex and paint attributes. The shapes are emitted in list order, so later shapes draw
 * over earlier ones.
 */
#include "icon_svg.h"

#include "icon_design.h"

#include <charconv>
#include <cstdio>

namespace drovane::icon {
namespace {

// Two decimals, a point whatever the locale.
std::string number(double v) {
    char text[32];
    // For example, 12.5 becomes "12.50". The result is cut at result.ptr because to_chars writes
    // no terminating NUL.
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

std::string colour(const Colour& c) {
    // "#rrggbb" takes seven characters plus the NUL. For example, red 255, green 128, blue 0 gives
    // "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string paint(const Shape& s) {
    // A shape without a fill gets fill="none". Without it, SVG would fill the shape black by
    // default.
    std::string out = " fill=\"" + (s.fill ? colour(*s.fill) : std::string("none")) + "\"";
    if (s.stroke)
        out += " stroke=\"" + colour(*s.stroke) + "\" stroke-width=\"" + number(s.strokeWidth) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    return out;
}

std::string points(const Shape& s) {
    std::string out;
    for (const Point& p : s.points) {
        // A space goes only between pairs, so two points give "1.00,2.00 3.50,4.00" with no
        // trailing space.
        if (!out.empty())
            out += ' ';
        out += number(p.x) + ',' + number(p.y);
    }
    return out;
}

} // namespace

std::string iconSvg() {
    const std::string size = number(kUnits);
    // The viewBox spans kUnits in each direction while width and height are 256, so viewers scale
    // the design to 256 pixels by default.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " +
                      size + ' ' + size + "\">\n";
    for (const Shape& s : iconShapes(0)) {
        switch (s.kind) {
        case Shape::Kind::Polygon:
            svg += "  <polygon points=\"" + points(s) + "\"" + paint(s) + "/>\n";
            break;
        case Shape::Kind::Polyline:
            svg += "  <polyline points=\"" + points(s) + "\"" + paint(s) + "/>\n";
            break;
        case Shape::Kind::Circle:
            svg += "  <circle cx=\"" + number(s.points.front().x) + "\" cy=\"" + number(s.points.front().y) +
                   "\" r=\"" + number(s.radius) + "\"" + paint(s) + "/>\n";
            break;
        }
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace drovane::icon
