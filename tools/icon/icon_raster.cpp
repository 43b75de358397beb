#include "icon_raster.h"

#include "icon_design.h"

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

QImage paint(const std::vector<Shape>& shapes, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / kUnits, pixels / kUnits);
    for (const Shape& s : shapes) {
        painter.setBrush(s.fill ? QBrush(toQColor(*s.fill)) : QBrush(Qt::NoBrush));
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
            painter.drawEllipse(QPointF(s.points.front().x, s.points.front().y), s.radius, s.radius);
            break;
        }
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage renderIcon(int pixels) { return paint(iconShapes(pixels), pixels); }

QImage renderFullBleedIcon(int pixels) { return paint(fullBleedIconShapes(pixels), pixels); }

} // namespace drovane::icon
