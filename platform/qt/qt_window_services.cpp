#include "qt_window_services.h"

#include "accessible_roles.h"
#include "display_connection.h"
#include "form_window.h"
#include "frame.h"
#include "picture_surface.h"
#include "qt_picture.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace drovane {

QtWindowServices::QtWindowServices() {
    // Each pointer movement must reach the program, in order: in scrub mode the
    // direction of a step is that of the last movement against the one before.
    // The xcb platform drops every queued movement but the last one unless this
    // is off, and turns it on itself when the application starts.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

QtWindowServices::~QtWindowServices() = default;

void QtWindowServices::show(WindowEvents& events) {
    // Before any widget exists: a widget's accessible interface is made,
    // and kept, as soon as it reports to a listening screen reader.
    AccessibleRoles::install();
    display_ = std::make_unique<DisplayConnection>();
    const auto titleBar = display_->drawsTitleBars() ? FormWindow::TitleBar::FromWindowSystem
                                                     : FormWindow::TitleBar::Drawn;
    window_ = std::make_unique<FormWindow>(events, titleBar);
    window_->showAndActivate();
}

std::unique_ptr<Picture> QtWindowServices::makePicture(const Frame& frame) {
    auto picture = std::make_unique<QtPicture>(frame);
    if (picture->isNull())
        fail("the window system could not make a picture");
    return picture;
}

void QtWindowServices::showPicture(const Picture& picture) {
    const auto* qtPicture = dynamic_cast<const QtPicture*>(&picture);
    if (!qtPicture || !window_)
        fail("a picture was shown that this window system did not make");
    window_->picture1().setPicture(*qtPicture);
    display_->flush();
}

void QtWindowServices::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Out of sight nobody sees the pace: the pass blocks on the window
    // system's events, handling each as it comes (a close, the display going
    // away), until the window can be seen again. The frame on it is the one
    // it showed, and the loop goes on from there.
    while (window_ && window_->outOfSight())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtWindowServices::clear() {
    // The window's own surface holds nothing but its background, so painting
    // it afresh, at once, is what erasing it amounts to.
    if (window_)
        window_->repaint();
}

void QtWindowServices::end() {
    std::fflush(nullptr);
    // At once: no destructor, handler or pending event runs after this; the
    // window system removes the window with the connection.
    std::_Exit(EXIT_SUCCESS);
}

void QtWindowServices::fail(const std::string& what) { exitWithError(what); }

void QtWindowServices::exitWithError(const std::string& what) {
    std::fprintf(stderr, "drovane: %s\n", what.c_str());
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace drovane
