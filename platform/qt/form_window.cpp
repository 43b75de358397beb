#include "form_window.h"

#include "drawn_title_bar.h"
#include "focus_handover.h"
#include "picture_surface.h"
#include "whole_pixel_scale.h"
#include "window_manager_hints.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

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

namespace {

// What a screen reader says for the window: the caption would be read out
// as a string of symbols.
const char* const kAccessibleName = "Drovane";
const char* const kAccessibleDescription = "An endless animation of a cam-driven valve mechanism.";

Qt::WindowFlags flagsFor(FormWindow::TitleBar titleBar) {
    const Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return titleBar == FormWindow::TitleBar::Drawn ? flags | Qt::FramelessWindowHint : flags;
}

} // namespace

FormWindow::FormWindow(WindowEvents& events, TitleBar titleBar)
    : QWidget(nullptr, flagsFor(titleBar)), events_(events), picture1_(new PictureSurface(events, this)) {
    setWindowTitle(kCaption);
    setAccessibleName(QString::fromLatin1(kAccessibleName));
    setAccessibleDescription(QString::fromLatin1(kAccessibleDescription));
    if (titleBar == TitleBar::Drawn)
        titleBar_ = new DrawnTitleBar(this);
    fitToScreenDensity();
    picture1_->setFocus();
}

void FormWindow::fitToScreenDensity() {
    // The client area holds 253 x 282 frame pixels at the picture's whole
    // scale: 253 x 282 at a device pixel ratio of 1. A drawn title bar sits
    // above it, as tall as kHeight frame pixels so the picture starts on a
    // whole device pixel.
    const qreal ratio = devicePixelRatioF();
    const int width = WholePixelScale::logicalLength(kClientWidth, ratio);
    const int clientTop = titleBar_ ? WholePixelScale::logicalLength(DrawnTitleBar::kHeight, ratio) : 0;
    if (titleBar_)
        titleBar_->setGeometry(0, 0, width, clientTop);
    setFixedSize(width, clientTop + WholePixelScale::logicalLength(kClientHeight, ratio));
    picture1_->setGeometry(0, clientTop, width, WholePixelScale::logicalLength(PictureSurface::kHeight, ratio));
}

void FormWindow::showAndActivate() {
    WindowManagerHints::apply(*this);
    winId(); // the native window, whose exposure starts the animation
    windowHandle()->installEventFilter(this);
    show();
    activateWindow();
}

bool FormWindow::outOfSight() const {
    const QWindow* handle = windowHandle();
    return handle && (!handle->isExposed() || handle->visibility() == QWindow::Minimized);
}

bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (changesScreenDensity(event->type()))
        fitToScreenDensity();
    return handled;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!started_ && watched == windowHandle() && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, [this] { startOnceActiveAndExposed(); });
    return QWidget::eventFilter(watched, event);
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        startOnceActiveAndExposed();
    }
}

void FormWindow::startOnceActiveAndExposed() {
    // A window manager may hand the window the focus before the window system
    // lets it draw: a frame painted then would reach the screen only at the
    // first event pass, a whole pause late.
    if (started_ || !activated_ || !windowHandle() || !windowHandle()->isExposed())
        return;
    started_ = true;
    // The handler runs for the rest of the program's life: start it from
    // the event loop rather than from inside this notification.
    QTimer::singleShot(0, this, [this] {
        FocusHandover::await(*this);
        events_.Form_Activate();
    });
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.Form_Close();
}

} // namespace drovane
