#pragma once

namespace drovane {

// Gives the program its name on the desktop: the application id the desktop
// entry is named after (Wayland app id, X11 window class) and the window icon
// compiled into the program. Call after QApplication is made, before any window.
void applyDesktopIdentity();

} // namespace drovane
