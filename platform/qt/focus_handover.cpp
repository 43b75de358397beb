#include "focus_handover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace drovane {
namespace {

// Also a round trip: every event the server sent before answering is queued
// by the time this returns.
bool hasFocus(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
                                                                   nullptr);
    const bool focused = reply && reply->focus == window;
    std::free(reply);
    return focused;
}

// Input waits for the program's own event passes.
void handleWindowSystemEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

void FocusHandover::await(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const QDeadlineTimer deadline(kPatienceMs);
    while (!hasFocus(connection, id) && !deadline.hasExpired()) {
        handleWindowSystemEvents();
        QThread::msleep(2);
    }
    handleWindowSystemEvents();
}

} // namespace drovane
