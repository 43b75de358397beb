#include "window_manager_hints.h"

#include "x11_connection.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace drovane {
namespace {

// _MOTIF_WM_HINTS, as window managers read it: flags, functions,
// decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kHintsDecorations = 1U << 1;
constexpr std::uint32_t kFunctionMove = 1U << 2;
constexpr std::uint32_t kFunctionClose = 1U << 5;
constexpr std::uint32_t kDecorationBorder = 1U << 1;
constexpr std::uint32_t kDecorationTitle = 1U << 3;

constexpr std::array<std::uint32_t, 5> kMotifHints{kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                                                   kDecorationBorder | kDecorationTitle, 0, 0};

// Qt lists _NET_WM_SYNC_REQUEST among the window's protocols and gives it a
// counter; a window manager that uses them (KWin) keeps a new window off the
// screen until the counter moves, which Qt does only in an event pass, a whole
// pause after the first frame. The window's size never changes, so the
// protocol, made to keep a resize and its repaint together, brings nothing.
void leaveSyncProtocol(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t protocols = X11Connection::atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t syncRequest = X11Connection::atom(connection, "_NET_WM_SYNC_REQUEST");
    const xcb_atom_t counter = X11Connection::atom(connection, "_NET_WM_SYNC_REQUEST_COUNTER");
    if (protocols == XCB_ATOM_NONE || syncRequest == XCB_ATOM_NONE || counter == XCB_ATOM_NONE)
        return;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 32);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        std::free(reply);
        return;
    }
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    std::vector<xcb_atom_t> kept;
    std::copy_if(listed, listed + xcb_get_property_value_length(reply) / 4, std::back_inserter(kept),
                 [syncRequest](xcb_atom_t protocol) { return protocol != syncRequest; });
    std::free(reply);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(kept.size()), kept.data());
    xcb_delete_property(connection, window, counter);
}

} // namespace

void WindowManagerHints::apply(QWidget& window) {
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const xcb_atom_t motifHints = X11Connection::atom(connection, "_MOTIF_WM_HINTS");
    if (motifHints == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), motifHints,
                        motifHints, 32, kMotifHints.size(), kMotifHints.data());
    leaveSyncProtocol(connection, static_cast<xcb_window_t>(window.winId()));
}

} // namespace drovane
