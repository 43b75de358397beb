#pragma once

#include "window_services.h"

#include <memory>

namespace drovane {

class FormWindow;

// The window services on the Win32 API (user32, gdi32).
class Win32WindowServices : public WindowServices {
public:
    Win32WindowServices();
    ~Win32WindowServices() override;

    // Creates the main window for `events` and shows it.
    void show(WindowEvents& events);
    // Hands messages out until the window's Activate handler takes over.
    int run();

    std::unique_ptr<Picture> makePicture(const Frame& frame) override;
    void showPicture(const Picture& picture) override;
    // Handles the pending messages; while the window is minimised, waits for
    // more, using no processor time, until it is restored.
    void processEvents() override;
    void clear() override;
    [[noreturn]] void end() override;
    [[noreturn]] void fail(const std::string& what) override;

private:
    std::unique_ptr<FormWindow> window_;
};

} // namespace drovane
