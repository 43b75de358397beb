#include "form_window.h"

#include "drawn_title_bar.h"
#include "picture_surface.h"
#include "window_services.h"

#include <QCloseEvent>
#include <QTimer>

namespace drovane {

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
    : QWidget(nullptr, flagsFor(titleBar)),
      events_(events),
      picture1_(new PictureSurface(events, this)) {
    setWindowTitle(kCaption);
    setAccessibleName(QString::fromLatin1(kAccessibleName));
    setAccessibleDescription(QString::fromLatin1(kAccessibleDescription));
    int clientTop = 0;
    if (titleBar == TitleBar::Drawn) {
        clientTop = DrawnTitleBar::kHeight;
        (new DrawnTitleBar(this))->setGeometry(0, 0, kClientWidth, clientTop);
    }
    setFixedSize(kClientWidth, clientTop + kClientHeight);
    picture1_->setGeometry(0, clientTop, kClientWidth, PictureSurface::kHeight);
    picture1_->setFocus();
}

void FormWindow::showAndActivate() {
    show();
    activateWindow();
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
