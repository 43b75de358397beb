#pragma once

#include <xcb/xcb.h>

namespace drovane {

// Qt's own connection to the X server, for the few requests the window makes
// that Qt has no call for.
class X11Connection {
public:
    // Null elsewhere than on Qt's xcb platform: other platforms may answer
    // for X11 too (offscreen does) without a connection. Needs a QGuiApplication.
    static xcb_connection_t* get();

    // The atom named `name`, made when the server has none yet unless
    // `onlyIfKnown`; XCB_ATOM_NONE when there is none.
    static xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfKnown = false);
};

} // namespace drovane
