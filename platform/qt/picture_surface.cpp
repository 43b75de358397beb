#include "picture_surface.h"

#include "qt_picture.h"
#include "user_scale.h"
#include "whole_pixel_scale.h"
#include "window_services.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace drovane {
namespace {

// What a screen reader says when the picture takes the focus: the caption's
// keys spelled out, and the mouse.
const char* const kAccessibleName = "Valve mechanism animation";
const char* const kAccessibleDescription =
    "Plus or comma runs it forwards, minus backwards. "
    "Slash steps one frame back, asterisk or period one frame forward; while it runs, either stops it. "
    "Space switches between the large and the small valve lift. "
    "Moving the mouse over the picture sets the speed: faster towards the top or the left edge. "
    "A click switches to scrubbing, where moving the mouse down steps forward and up steps back; "
    "a second click resumes. "
    "Escape or a double-click quits.";

std::int16_t buttonBits(Qt::MouseButtons buttons) {
    return static_cast<std::int16_t>((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                                     (buttons & Qt::MiddleButton ? 4 : 0));
}

std::int16_t shiftBits(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                     (modifiers & Qt::ControlModifier ? 2 : 0) | (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

PictureSurface::PictureSurface(WindowEvents& events, QWidget* parent) : QWidget(parent), events_(events) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QString::fromLatin1(kAccessibleName));
    setAccessibleDescription(QString::fromLatin1(kAccessibleDescription));
    // Every pixel of the visible part is painted from the picture or the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureSurface::setPicture(const QtPicture& picture) {
    // Only what differs from the picture on screen needs painting again.
    const QRect changed = picture_ ? picture.differenceFrom(*picture_) : picture.image().rect();
    picture_ = &picture;
    if (!changed.isEmpty())
        repaint(logicalRect(changed));
}

int PictureSurface::wholeScale() const { return WholePixelScale::of(devicePixelRatioF()); }

QRect PictureSurface::logicalRect(const QRect& framePixels) const {
    const qreal ratio = devicePixelRatioF();
    const int scale = wholeScale();
    if (ratio == scale)
        return framePixels; // a logical pixel is a frame pixel
    // At a fractional ratio the window system rounds logical areas to device
    // pixels its own way: a pixel more on each side leaves no edge unpainted.
    const QRectF logical(QPointF(framePixels.topLeft()) * scale / ratio, QSizeF(framePixels.size()) * scale / ratio);
    return logical.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void PictureSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Work in device pixels, where a frame pixel is a whole square block.
    const qreal ratio = devicePixelRatioF();
    const int scale = wholeScale();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QRect area = event->rect();
    QRect dirty = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    if (ratio != scale)
        dirty.adjust(-1, -1, 1, 1); // whatever the rounding, the clip decides what is painted

    QRegion background(dirty);
    if (picture_) {
        const QImage& image = picture_->image();
        // Only the frame pixels under the dirty area are converted.
        const QRect source = QRect(QPoint(dirty.left() / scale, dirty.top() / scale),
                                   QPoint(dirty.right() / scale, dirty.bottom() / scale))
                                 .intersected(image.rect());
        if (!source.isEmpty()) {
            const QRect target(source.topLeft() * scale, source.size() * scale);
            const QImage pixels = expander_.expand(image, source, scale);
            if (!pixels.isNull())
                painter.drawImage(target.topLeft(), pixels);
            else // slower, but still whole blocks
                painter.drawImage(target, image, source);
            background -= target;
        }
    }
    for (const QRect& uncovered : background)
        painter.fillRect(uncovered, palette().window());
}

void PictureSurface::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Escape types only a control character, and Qt lets a platform or input
    // method leave such a key's text empty; the program must still see 27.
    if (text.isEmpty() && event->key() == Qt::Key_Escape) {
        events_.Picture1_KeyPress(WindowEvents::kEscape);
        return;
    }
    // A key that types nothing (a modifier, an arrow) reports nothing.
    for (const QChar typed : text)
        events_.Picture1_KeyPress(static_cast<std::int16_t>(typed.unicode()));
}

void PictureSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickPressed_ = true;
}

void PictureSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !clickPressed_)
        return;
    clickPressed_ = false;
    if (rect().contains(event->position().toPoint()))
        events_.Picture1_Click();
}

void PictureSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press and release of a double-click already gave a Click.
    if (event->button() != Qt::LeftButton)
        return;
    clickPressed_ = false;
    events_.Picture1_DblClick();
}

void PictureSurface::mouseMoveEvent(QMouseEvent* event) {
    // Measured in frame pixels, a spot of the drawing gives the same units at
    // every screen density.
    const QPointF at = event->position() * devicePixelRatioF() / wholeScale();
    events_.Picture1_MouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()),
                               UserScale::x(at.x(), kWidth), UserScale::y(at.y(), kHeight));
}

} // namespace drovane
