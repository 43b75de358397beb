#include "focus_handover.h"

#include "x11_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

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

// A window manager announces itself on the root window. Without one, the
// program's window takes the focus itself, and there is nothing to wait for.
bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t check = X11Connection::atom(connection, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
    if (root == XCB_WINDOW_NONE)
        return false;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool announced = property && xcb_get_property_value_length(property) == 4;
    std::free(property);
    return announced;
}

// Input included, as before the wait: the animation has not started, so no
// pause is cut short, and the handlers only set the state it starts from.
// Input held back (ExcludeUserInputEvents) waits in a queue of Qt's that the
// event loop reads only once the X server sends something new, which for a
// window left alone may be never: a key typed during the wait went unread.
void handleEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace

void FocusHandover::await(QWidget& window) {
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!windowManagerRuns(connection, id))
        return;
    const QDeadlineTimer deadline(kPatienceMs);
    while (!hasFocus(connection, id) && !deadline.hasExpired()) {
        handleEvents();
        QThread::msleep(2);
    }
    handleEvents();
}

} // namespace drovane
