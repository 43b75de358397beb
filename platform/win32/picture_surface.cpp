#include "picture_surface.h"

#include "dib_picture.h"
#include "fatal_error.h"
#include "frame.h"
#include "user_scale.h"
#include "window_services.h"

#include <windowsx.h>

namespace drovane {
namespace {

// A message number no one posts: looking for it finds the queue empty.
constexpr UINT kNeverPosted = 0xBFFF;

// As many positions as the system's pointer history holds.
constexpr int kPointerHistory = 64;
// History positions are 16-bit: those left of or above the primary screen wrap.
constexpr LONG kHistoryWrap = 65536;
constexpr LONG kLargestHistoryPosition = 32767;

bool samePoint(const MOUSEMOVEPOINT& a, const MOUSEMOVEPOINT& b) {
    return a.x == b.x && a.y == b.y && a.time == b.time;
}

// CS_DBLCLKS: the second press of a double-click comes as WM_LBUTTONDBLCLK.
const NativeWindow::Class kClass{L"drovane.Picture1", CS_DBLCLKS, nullptr};

std::int16_t buttonBits(WPARAM keys) {
    return static_cast<std::int16_t>((keys & MK_LBUTTON ? 1 : 0) | (keys & MK_RBUTTON ? 2 : 0) |
                                     (keys & MK_MBUTTON ? 4 : 0));
}

std::int16_t shiftBits(WPARAM keys) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    return static_cast<std::int16_t>((keys & MK_SHIFT ? 1 : 0) | (keys & MK_CONTROL ? 2 : 0) | (alt ? 4 : 0));
}

} // namespace

PictureSurface::PictureSurface(WindowEvents& events, HWND parent, int scale) : events_(events), scale_(scale) {
    create(kClass, L"", WS_CHILD | WS_VISIBLE, {0, 0, kWidth * scale, kHeight * scale}, parent);
}

void PictureSurface::setScale(int scale) {
    scale_ = scale;
    if (!SetWindowPos(handle(), nullptr, 0, 0, kWidth * scale, kHeight * scale,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        FatalError::windowCall("SetWindowPos");
    InvalidateRect(handle(), nullptr, FALSE);
}

void PictureSurface::setPicture(const DibPicture& picture) {
    picture_ = &picture;
    const HDC dc = GetDC(handle());
    if (!dc)
        FatalError::windowCall("GetDC");
    const bool painted = picture.paint(dc, scale_);
    ReleaseDC(handle(), dc);
    if (!painted)
        FatalError::exit("the window system could not show a picture");
    // Where drawing is kept in memory until the thread next finds its message
    // queue empty (Wine's window surfaces), the frame would come a pause late:
    // a look for a message no one posts finds it empty now, and takes nothing.
    // Windows' compositor takes the drawing as it is made.
    MSG none;
    PeekMessageW(&none, handle(), kNeverPosted, kNeverPosted, PM_NOREMOVE);
}

void PictureSurface::paint(HDC dc) const {
    // Around the frame, the window's background.
    RECT client{};
    GetClientRect(handle(), &client);
    const int saved = SaveDC(dc);
    if (picture_) {
        picture_->paint(dc, scale_);
        ExcludeClipRect(dc, 0, 0, Frame::kWidth * scale_, Frame::kHeight * scale_);
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RestoreDC(dc, saved);
}

LRESULT PictureSurface::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT, without flicker
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (const HDC dc = BeginPaint(handle(), &ps)) {
            paint(dc);
            EndPaint(handle(), &ps);
        }
        return 0;
    }
    case WM_CHAR:
        // The character typed, after the keyboard layout: the numeric keypad's
        // + - * / . type theirs, and Escape types 27.
        events_.Picture1_KeyPress(static_cast<std::int16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        clickPressed_ = true;
        // The release comes here wherever it happens, to tell a click from a
        // press that left the picture.
        SetCapture(handle());
        return 0;
    case WM_LBUTTONUP:
        buttonReleased(lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The first press and release of a double-click already gave a Click.
        clickPressed_ = false;
        events_.Picture1_DblClick();
        return 0;
    case WM_MOUSEMOVE:
        pointerMoved(wParam, lParam);
        return 0;
    default:
        return byDefault(message, wParam, lParam);
    }
}

void PictureSurface::buttonReleased(LPARAM at) {
    if (GetCapture() == handle())
        ReleaseCapture();
    if (!clickPressed_)
        return;
    clickPressed_ = false;
    RECT client{};
    GetClientRect(handle(), &client);
    const POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (PtInRect(&client, point))
        events_.Picture1_Click();
}

void PictureSurface::pointerMoved(WPARAM keys, LPARAM at) {
    for (const POINT& point : pointerPath(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)})) {
        // Windows repeats the last position when a window appears or changes
        // under a pointer at rest; only a movement is one.
        if (lastPointer_ && lastPointer_->x == point.x && lastPointer_->y == point.y)
            continue;
        lastPointer_ = point;
        // Measured in frame pixels, a spot of the drawing gives the same units
        // at every screen density.
        const double x = static_cast<double>(point.x) / scale_;
        const double y = static_cast<double>(point.y) / scale_;
        events_.Picture1_MouseMove(buttonBits(keys), shiftBits(keys), UserScale::x(x, kWidth),
                                   UserScale::y(y, kHeight));
    }
}

std::vector<POINT> PictureSurface::pointerPath(POINT now) {
    // The message queue keeps only the latest movement: those made while the
    // program counted arrive as one message. In scrub mode each one steps, by
    // its direction against the one before, so the system's history of the
    // pointer gives back the ones in between.
    POINT screen = now;
    ClientToScreen(handle(), &screen);
    MOUSEMOVEPOINT latest{screen.x, screen.y, static_cast<DWORD>(GetMessageTime()), 0};
    MOUSEMOVEPOINT history[kPointerHistory];
    const int count = GetMouseMovePointsEx(sizeof latest, &latest, history, kPointerHistory, GMMP_USE_DISPLAY_POINTS);

    std::vector<POINT> path;
    if (count > 0 && lastOnScreen_) {
        // Newest first: the ones after the last message's position, if the
        // history still reaches back to it.
        int last = 0;
        while (last < count && !samePoint(history[last], *lastOnScreen_))
            ++last;
        for (int i = last < count ? last - 1 : 0; i > 0; --i) {
            POINT passed{history[i].x > kLargestHistoryPosition ? history[i].x - kHistoryWrap : history[i].x,
                         history[i].y > kLargestHistoryPosition ? history[i].y - kHistoryWrap : history[i].y};
            // Only positions over the picture, unless it holds the pointer.
            if (GetCapture() != handle() && WindowFromPoint(passed) != handle())
                continue;
            ScreenToClient(handle(), &passed);
            path.push_back(passed);
        }
    }
    lastOnScreen_.reset();
    if (count > 0)
        lastOnScreen_ = history[0];
    path.push_back(now);
    return path;
}

} // namespace drovane
