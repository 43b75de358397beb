#include "win32_window_services.h"

#include "dib_picture.h"
#include "fatal_error.h"
#include "form_window.h"

#include <windows.h>

namespace drovane {

Win32WindowServices::Win32WindowServices() = default;

Win32WindowServices::~Win32WindowServices() = default;

void Win32WindowServices::show(WindowEvents& events) {
    window_ = std::make_unique<FormWindow>(events);
    window_->showAndActivate();
}

int Win32WindowServices::run() {
    MSG message;
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (got < 0)
        FatalError::windowCall("GetMessageW");
    return static_cast<int>(message.wParam);
}

std::unique_ptr<Picture> Win32WindowServices::makePicture(const Frame& frame) {
    return std::make_unique<DibPicture>(frame);
}

void Win32WindowServices::showPicture(const Picture& picture) {
    const auto* dibPicture = dynamic_cast<const DibPicture*>(&picture);
    if (!dibPicture || !window_)
        fail("a picture was shown that this window system did not make");
    window_->picture1().setPicture(*dibPicture);
}

void Win32WindowServices::processEvents() {
    NativeWindow::dispatchPending();
    // Minimised, nobody sees the pace: the pass waits in GetMessage, handling
    // each message as it comes (a close among them), until the window is
    // restored. The loop then goes on from the frame it showed.
    while (window_ && window_->minimised())
        NativeWindow::dispatchNext();
}

void Win32WindowServices::clear() {
    if (window_)
        window_->repaint();
}

void Win32WindowServices::end() {
    // At once: no destructor, handler or pending message runs after this; the
    // window goes with the process.
    ExitProcess(0);
}

void Win32WindowServices::fail(const std::string& what) { FatalError::exit(what); }

} // namespace drovane
