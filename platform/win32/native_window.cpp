#include "native_window.h"

#include "fatal_error.h"

namespace drovane {

NativeWindow::~NativeWindow() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void NativeWindow::create(const Class& windowClass, const wchar_t* caption, DWORD style, const Placement& placement,
                          HWND parent) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instance, windowClass.name, &existing)) {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.style = windowClass.style;
        description.lpfnWndProc = procedure;
        description.hInstance = instance;
        description.hIcon = windowClass.icon;
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // No background brush: every window paints all of itself.
        description.lpszClassName = windowClass.name;
        if (!RegisterClassExW(&description))
            FatalError::windowCall("RegisterClassExW");
    }
    // The procedure learns which object the window belongs to from the first
    // message (WM_NCCREATE) on.
    if (!CreateWindowExW(0, windowClass.name, caption, style, placement.x, placement.y, placement.width,
                         placement.height, parent, nullptr, instance, this))
        FatalError::windowCall("CreateWindowExW");
}

void NativeWindow::dispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Nothing here posts WM_QUIT; should another program, the pass goes on.
        if (message.message == WM_QUIT)
            continue;
        // Key presses make WM_CHAR from the keyboard layout.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void NativeWindow::dispatchNext() {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got < 0)
        FatalError::windowCall("GetMessageW");
    // WM_QUIT (0): as in dispatchPending, nothing here posts it.
    if (got == 0)
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT NativeWindow::byDefault(UINT message, WPARAM wParam, LPARAM lParam) const {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->onMessage(message, wParam, lParam);
}

} // namespace drovane
