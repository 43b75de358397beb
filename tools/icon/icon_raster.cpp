/*
 * Rasterises the design's shape lists into QImages. One painter routine fills or strokes each
 * polygon, polyline and circle at a chosen scale onto a transparent canvas, and small public
 * wrappers choose the shape set and the size. Icons map kUnits design units across the requested
 * pixel width. Installer pictures paint one unit per pixel, then are made opaque and tagged for 96
 * dpi. renderInstallerPictures pairs each picture with its file path.
 */
#include "icon_raster.h"

#include "icon_design.h"
#include "icon_files.h"

#include <QPainter>
#include <QPolygonF>

namespace drovane::icon {
namespace {

QColor toQColor(const Colour& c) { return QColor(c.red, c.green, c.blue); }

QPolygonF toPolygon(const Shape& s) {
    QPolygonF polygon;
    for (const Point& p : s.points)
        polygon << QPointF(p.x, p.y);
    return polygon;
}

// The shapes painted at `scale` pixels a unit onto a see-through image.
QImage paint(const std::vector<Shape>& shapes, int width, int height, double scale) {
    // Qt paints fastest into premultiplied ARGB; the image is converted to straight ARGB32 at the
    // end, before callers save or compare it.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared first; otherwise areas no shape
    // covers would keep garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shape coordinates are given in design units, so one scale here turns them all into pixels.
    painter.scale(scale, scale);
    for (const Shape& s : shapes) {
        painter.setBrush(s.fill ? QBrush(toQColor(*s.fill)) : QBrush(Qt::NoBrush));
        // Round caps and joins match the stroke-linecap and stroke-linejoin attributes that the
        // SVG writer emits.
        painter.setPen(s.stroke ? QPen(toQColor(*s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                : QPen(Qt::NoPen));
        switch (s.kind) {
        case Shape::Kind::Polygon:
            painter.drawPolygon(toPolygon(s));
            break;
        case Shape::Kind::Polyline:
            painter.drawPolyline(toPolygon(s));
            break;
        case Shape::Kind::Circle:
            // A circle takes its centre from its first point, so a Circle shape needs at least one
            // point.
            painter.drawEllipse(QPointF(s.points.front().x, s.points.front().y), s.radius, s.radius);
            break;
        }
    }
    // The painter must stop before the image is converted, because it still holds the image as its
    // paint device.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage paintIcon(const std::vector<Shape>& shapes, int pixels) {
    // The scale is pixels per unit, so every requested size shows the whole kUnits-wide design.
    return paint(shapes, pixels, pixels, pixels / kUnits);
}

// Opaque, one unit a pixel, marked as drawn for 96 dpi (100 % scaling).
QImage paintInstallerPicture(const std::vector<Shape>& shapes, int width, int height) {
    // 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, which rounds to 3780.
    constexpr int kDotsPerMeterAt96Dpi = 3780;
    QImage picture = paint(shapes, width, height, 1.0).convertToFormat(QImage::Format_RGB32);
    picture.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    picture.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    return picture;
}

} // namespace

QImage renderIcon(int pixels) { return paintIcon(iconShapes(pixels), pixels); }

QImage renderFullBleedIcon(int pixels) { return paintIcon(fullBleedIconShapes(pixels), pixels); }

QImage renderWizardPicture() { return paintInstallerPicture(wizardShapes(), kWizardWidth, kWizardHeight); }

QImage renderHeaderPicture() { return paintInstallerPicture(headerShapes(), kHeaderWidth, kHeaderHeight); }

std::vector<std::pair<std::string, QImage>> renderInstallerPictures() {
    return {{wizardBitmapPath(), renderWizardPicture()}, {headerBitmapPath(), renderHeaderPicture()}};
}

} // namespace drovane::icon
