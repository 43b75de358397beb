#pragma once

#include "native_window.h"
#include "picture_surface.h"

#include <memory>

namespace drovane {

class WindowEvents;

// The main window: a caption on a title bar with no system menu and no
// buttons, a fixed border, and Picture1 along the top of its client area.
// The client area is 253 x 282 at 96 dpi and holds as many frame pixels,
// each a whole block of device pixels, at any other density.
class FormWindow : public NativeWindow {
public:
    static constexpr int kClientWidth = PictureSurface::kWidth; // the picture spans it
    static constexpr int kClientHeight = 282;
    static inline const wchar_t* const kCaption = L"Drovane  SpaceBar+-/*mouse,. ESC";

    explicit FormWindow(WindowEvents& events);

    PictureSurface& picture1() { return *picture1_; }

    // Shows the window where Windows places it and asks for it to become active.
    void showAndActivate();
    // Paints the window's own surface afresh, at once.
    void repaint();
    // True while the window is minimised.
    bool minimised() const;

protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The outer size that holds the client area at `dpi`.
    SIZE windowSize(UINT dpi) const;
    // Sizes the window and its picture for `dpi`, its top left at `left`, `top`.
    void fitToDensity(UINT dpi, int left, int top);
    void activated();
    // Returns once the window manager, if any, has put the window on the screen.
    void awaitWindowManager();
    void paint();

    WindowEvents& events_;
    std::unique_ptr<PictureSurface> picture1_;
    bool activated_ = false;
    bool focusOffered_ = false; // the window system asked whether the window takes the focus
};

} // namespace drovane
