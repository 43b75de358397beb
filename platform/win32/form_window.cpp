#include "form_window.h"

#include "application_resources.h"
#include "fatal_error.h"
#include "whole_pixel_scale.h"
#include "window_services.h"

namespace drovane {
namespace {

// A caption and a fixed single border; no WS_SYSMENU, so no system menu and
// no close, minimise or maximise button; no WS_THICKFRAME, so no resizing.
// WS_MINIMIZEBOX draws no button without the system menu, but lets the window
// be minimised (its task bar button, Show Desktop), and then it waits unseen.
// Without it Windows never minimises the window, and Wine, when a window
// manager hides it, does not tell the program.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr UINT kDefaultDpi = USER_DEFAULT_SCREEN_DPI;
// Posted when the window first becomes active: Form_Activate starts from the
// message loop rather than inside the activation.
constexpr UINT kStartMessage = WM_APP;

// How long the start waits for a window manager to map the window: generous,
// only so that a desktop without one (or one that gives new windows no focus)
// still starts.
constexpr DWORD kWindowManagerPatience = 2000;

// Wine's ntdll names its version; Windows' has no such export.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

int wholeScale(UINT dpi) { return WholePixelScale::of(static_cast<double>(dpi) / kDefaultDpi); }

NativeWindow::Class formClass() {
    return {L"drovane.Form1", 0, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(DROVANE_ICON))};
}

} // namespace

FormWindow::FormWindow(WindowEvents& events) : events_(events) {
    create(formClass(), kCaption, kStyle, {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT}, nullptr);
    // Only the window knows the density of the screen Windows put it on.
    const UINT dpi = GetDpiForWindow(handle());
    picture1_ = std::make_unique<PictureSurface>(events_, handle(), wholeScale(dpi));
    RECT placed{};
    GetWindowRect(handle(), &placed);
    fitToDensity(dpi, placed.left, placed.top);
}

SIZE FormWindow::windowSize(UINT dpi) const {
    const int scale = wholeScale(dpi);
    RECT outer{0, 0, kClientWidth * scale, kClientHeight * scale};
    if (!AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, dpi))
        FatalError::windowCall("AdjustWindowRectExForDpi");
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void FormWindow::fitToDensity(UINT dpi, int left, int top) {
    const SIZE size = windowSize(dpi);
    if (!SetWindowPos(handle(), nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE))
        FatalError::windowCall("SetWindowPos");
    picture1_->setScale(wholeScale(dpi));
}

void FormWindow::showAndActivate() {
    ShowWindow(handle(), SW_SHOWNORMAL);
    SetForegroundWindow(handle());
}

void FormWindow::repaint() {
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

bool FormWindow::minimised() const { return IsIconic(handle()) != FALSE; }

void FormWindow::activated() {
    // Typed characters go to the picture, the only thing that takes them.
    SetFocus(picture1_->handle());
    if (!activated_) {
        activated_ = true;
        PostMessageW(handle(), kStartMessage, 0, 0);
    }
}

void FormWindow::awaitWindowManager() {
    // Under Wine on an X11 desktop the window is active as soon as it is
    // shown, while the window manager has yet to map its X window: what is
    // drawn before the mapping reaches the screen only at the first event
    // pass after it, a whole pause late. When the window manager hands the
    // mapped window the focus (WM_TAKE_FOCUS), Wine asks the window with
    // WM_MOUSEACTIVATE; the start waits for that, handling messages. Windows
    // puts the window on the screen as it shows it, so there is nothing to
    // wait for.
    if (!underWine())
        return;
    const ULONGLONG deadline = GetTickCount64() + kWindowManagerPatience;
    for (;;) {
        dispatchPending();
        const ULONGLONG now = GetTickCount64();
        if (focusOffered_ || now >= deadline)
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

void FormWindow::paint() {
    PAINTSTRUCT ps;
    if (const HDC dc = BeginPaint(handle(), &ps)) {
        RECT client{};
        GetClientRect(handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(handle(), &ps);
    }
}

LRESULT FormWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            activated();
        return 0;
    case WM_SETFOCUS:
        SetFocus(picture1_->handle());
        return 0;
    case WM_MOUSEACTIVATE:
        focusOffered_ = true;
        return byDefault(message, wParam, lParam);
    case kStartMessage:
        awaitWindowManager();
        events_.Form_Activate(); // never returns
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_PAINT:
        paint();
        return 0;
    case WM_GETDPISCALEDSIZE:
        // The size at the new density is the whole-pixel one, not Windows'
        // proportional guess.
        *reinterpret_cast<SIZE*>(lParam) = windowSize(LOWORD(wParam));
        return TRUE;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        fitToDensity(LOWORD(wParam), suggested->left, suggested->top);
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: // Alt+F4, the task bar's close
            events_.Form_Close();
            return 0;
        case SC_SIZE:
        case SC_MAXIMIZE: // the size is fixed, whoever asks
            return 0;
        default:
            return byDefault(message, wParam, lParam);
        }
    case WM_CLOSE:
        events_.Form_Close();
        return 0;
    default:
        return byDefault(message, wParam, lParam);
    }
}

} // namespace drovane
