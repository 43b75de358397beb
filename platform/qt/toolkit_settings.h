#pragma once

namespace drovane {

// How the toolkit is set up for this program; called before the QApplication
// exists, since Qt reads these settings when it starts.
//  - Screen scale factors are rounded to whole numbers, as the picture is
//    drawn at (a screen at 150 % gets 2).
//  - Under X11, frames go to the X server in the request stream rather than
//    through shared memory: with shared memory Qt waits, before painting the
//    next frame over the last one, until the server has read it, a round trip
//    on every tick that costs more than all the rest of a tick on an idle
//    machine. The frame is on its way to the server before the pause either way.
//  - Under Wayland, Qt never draws a title bar of its own: its stand-in has
//    buttons the window must not have (drawn_title_bar.h). Where the
//    compositor draws none, the window draws its own.
void applyToolkitSettings();

} // namespace drovane
