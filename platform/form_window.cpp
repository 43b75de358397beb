#include "form_window.h"

#include "picture_surface.h"
#include "whole_pixel_scale.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QTimer>

namespace drovane {
namespace {

// Moved to another screen, or the screen's scale changed.
bool changesScreenDensity(QEvent::Type type) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (type == QEvent::DevicePixelRatioChange)
        return true;
#endif
    return type == QEvent::ScreenChangeInternal;
}

} // namespace

FormWindow::FormWindow(WindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      events_(events),
      picture1_(new PictureSurface(events, this)) {
    setWindowTitle(kCaption);
    fitToScreenDensity();
    picture1_->setFocus();
}

void FormWindow::fitToScreenDensity() {
    // The client area holds 253 x 282 frame pixels at the picture's whole
    // scale: 253 x 282 at a device pixel ratio of 1.
    const qreal ratio = devicePixelRatioF();
    setFixedSize(WholePixelScale::logicalLength(kClientWidth, ratio),
                 WholePixelScale::logicalLength(kClientHeight, ratio));
    picture1_->setGeometry(0, 0, width(), WholePixelScale::logicalLength(PictureSurface::kHeight, ratio));
}

void FormWindow::showAndActivate() {
    show();
    activateWindow();
}

bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (changesScreenDensity(event->type()))
        fitToScreenDensity();
    return handled;
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        // The handler runs for the rest of the program's life: start it from
        // the event loop rather than from inside this notification.
        QTimer::singleShot(0, this, [this] { events_.Form_Activate(); });
    }
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.Form_Close();
}

} // namespace drovane
