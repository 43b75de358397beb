#pragma once

class QWidget;

namespace drovane {

// Under X11, a window manager hands a new window the keyboard focus once it
// has placed and framed it, and may then ask it to paint afresh: a compositing
// one (KWin) loses what the window drew before. Qt takes the window for
// active a little earlier, when the window manager offers the focus
// (WM_TAKE_FOCUS). The animation starts after the handover, so that its
// first frames are not painted into a window about to be repainted, which
// this program does only at its next event pass, a whole pause later.
class FocusHandover {
public:
    // How long the window manager may take; a slow or odd one delays the
    // start by no more.
    static constexpr int kPatienceMs = 2000;

    // Handles events until the X server gives `window` the focus and every
    // event sent along with it is handled. Returns at once elsewhere than
    // under X11, and where no window manager runs.
    static void await(QWidget& window);
};

} // namespace drovane
