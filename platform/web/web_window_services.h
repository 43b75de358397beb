#pragma once

#include "window_services.h"

namespace drovane {

struct PageEvent;
class WebPicture;

// The window services in a browser's worker: the picture surface is an
// OffscreenCanvas whose frames go to the page's canvas, input comes from the
// page as messages, and the event pass is one yield to the worker's event
// loop (Asyncify), so the program's loop keeps its desktop shape.
class WebWindowServices : public WindowServices {
public:
    // The picture surface in frame pixels: as wide as the main window's client
    // area, of which the page shows the top kShownHeight of kHeight. The page
    // scales it to the screen by whole device pixels.
    static constexpr int kWidth = 253;
    static constexpr int kHeight = 768;
    static constexpr int kShownHeight = 282;

    // The page is loaded and the picture has the keyboard: raises the main
    // window's Activate event, which runs for the rest of the program's life.
    void activate(WindowEvents& events);

    std::unique_ptr<Picture> makePicture(const Frame& frame) override;
    void showPicture(const Picture& picture) override;
    void processEvents() override;
    void clear() override;
    [[noreturn]] void end() override;
    [[noreturn]] void fail(const std::string& what) override;

private:
    void deliver(const PageEvent& event);
    // Sends the page the surface with the shown picture.
    void paint();

    WindowEvents* events_ = nullptr;
    const WebPicture* shown_ = nullptr;
};

} // namespace drovane
