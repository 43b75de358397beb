#pragma once

namespace drovane {

// Tells assistive technology what the window's parts are: the main window a
// window (a "frame" to AT-SPI) and the picture an animation, where Qt would
// report both as plain containers ("filler"). Names and descriptions are the
// widgets' own.
class AccessibleRoles {
public:
    // Before the first widget is made; later calls do nothing.
    static void install();
};

} // namespace drovane
