#pragma once

#include "native_window.h"

#include <optional>
#include <vector>

namespace drovane {

class DibPicture;
class WindowEvents;

// Picture1, the display surface: a child window along the top of the main
// window's client area that shows the picture last given to it at its top
// left, each frame pixel a square block of whole device pixels, holds the
// keyboard focus and reports typed characters, clicks, double-clicks and
// pointer movement in its user scale.
class PictureSurface : public NativeWindow {
public:
    // The interior in frame pixels, as wide as the main window's client area;
    // on the screen each is scale() device pixels wide and high.
    static constexpr int kWidth = 253;
    static constexpr int kHeight = 768;

    PictureSurface(WindowEvents& events, HWND parent, int scale);

    int scale() const { return scale_; }
    // Device pixels per frame pixel, after a move to a screen of another density.
    void setScale(int scale);
    // Shares the picture; it is on the screen before this returns.
    void setPicture(const DibPicture& picture);

protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint(HDC dc) const;
    void pointerMoved(WPARAM keys, LPARAM at);
    // The positions the pointer passed over the picture since the last
    // movement message, oldest first, ending with `now` (client coordinates).
    std::vector<POINT> pointerPath(POINT now);
    void buttonReleased(LPARAM at);

    WindowEvents& events_;
    const DibPicture* picture_ = nullptr;
    int scale_;
    bool clickPressed_ = false;                  // the primary button went down here and a click may follow
    std::optional<POINT> lastPointer_;           // the position last reported
    std::optional<MOUSEMOVEPOINT> lastOnScreen_; // the last movement message's, in the system's history
};

} // namespace drovane
