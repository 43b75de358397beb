#pragma once

#include <windows.h>

namespace drovane {

// A window of the program's own class: its messages come to onMessage, on the
// object that made it. The window lives as long as the object.
class NativeWindow {
public:
    NativeWindow() = default;
    virtual ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // What the windows of one class share.
    struct Class {
        const wchar_t* name;
        UINT style;
        HICON icon;
    };

    HWND handle() const { return hwnd_; }

    // Hands every pending message of this thread to its window once; never waits.
    static void dispatchPending();
    // Waits for the next message of this thread (GetMessage), handling any
    // sent meanwhile, and hands it to its window.
    static void dispatchNext();

protected:
    struct Placement {
        int x;
        int y;
        int width;
        int height;
    };

    // Makes the window, registering its class first if no window of it was
    // made yet. A failure is fatal.
    void create(const Class& windowClass, const wchar_t* caption, DWORD style, const Placement& placement, HWND parent);
    // What a message does when onMessage has nothing to add.
    LRESULT byDefault(UINT message, WPARAM wParam, LPARAM lParam) const;

    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
};

} // namespace drovane
