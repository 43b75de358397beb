#pragma once

#include "window_services.h"

#include <memory>

namespace drovane {

class DisplayConnection;
class FormWindow;

// The window services on Qt Widgets. Needs a QApplication, made before them:
// they change how its platform queues pointer movements.
class QtWindowServices : public WindowServices {
public:
    QtWindowServices();
    ~QtWindowServices() override;

    // Creates the main window for `events` and shows it.
    void show(WindowEvents& events);
    FormWindow* window() { return window_.get(); }

    std::unique_ptr<Picture> makePicture(const Frame& frame) override;
    void showPicture(const Picture& picture) override;
    // Handles the pending events; while the window is out of sight, waits for
    // more, using no processor time, until it can be seen again.
    void processEvents() override;
    void clear() override;
    [[noreturn]] void end() override;
    [[noreturn]] void fail(const std::string& what) override;

    // How fail() ends the program; also for failures before any services exist.
    [[noreturn]] static void exitWithError(const std::string& what);

private:
    std::unique_ptr<FormWindow> window_;
    std::unique_ptr<DisplayConnection> display_;
};

} // namespace drovane
