// The Win32 floor for the Windows start-up benchmark: a bare window of the
// program's size, caption and frame style that shows one frame read from a
// file, and ends on Escape. Whatever the program costs beyond this is its own.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr wchar_t kClassName[] = L"DrovaneFloorWindow";
constexpr wchar_t kCaption[] = L"Drovane  SpaceBar+-/*mouse,. ESC";
constexpr int kClientWidth = 253;
constexpr int kClientHeight = 282;
// A caption and a fixed border: no system menu, no title-bar buttons, no resizing.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;

HBITMAP frame = nullptr;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC target = BeginPaint(window, &paint);
        const HDC source = CreateCompatibleDC(target);
        const HGDIOBJ previous = SelectObject(source, frame);
        BITMAP size;
        GetObjectW(frame, sizeof size, &size);
        BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    if (__argc != 2) {
        std::fprintf(stderr, "usage: floor_window FRAME.bmp\n");
        return 2;
    }
    frame = static_cast<HBITMAP>(
        LoadImageW(nullptr, __wargv[1], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!frame) {
        std::fprintf(stderr, "floor_window: cannot read the frame %ls\n", __wargv[1]);
        return 1;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);

    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&outer, kStyle, FALSE);
    const HWND window = CreateWindowW(kClassName, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance,
                                      nullptr);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
