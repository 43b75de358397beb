#pragma once

// What the program's worker offers the services (page_bridge.js): the
// pictures and the picture surface on OffscreenCanvases, the page's input,
// the event pass and the end. The worker's own setup is worker_setup.js.

#include <cstddef>
#include <cstdint>

namespace drovane {

// One input event from the page, as the worker queued it.
struct PageEvent {
    enum Kind : std::int32_t { kNone = 0, kKey = 1, kClick = 2, kDoubleClick = 3, kMove = 4 };

    std::int32_t kind = kNone;
    std::int32_t code = 0;    // kKey: a UTF-16 code unit of the typed text, or 27 for Escape
    std::int32_t buttons = 0; // kMove: left 1, right 2, middle 4
    std::int32_t shift = 0;   // kMove: shift 1, control 2, alt 4
    double x = 0;             // kMove: across the picture shown, 0 at its left edge, 1 at its right
    double y = 0;             // kMove: down the picture shown, 0 at its top edge, 1 at its bottom
};

// page_bridge.js writes the fields at these places.
static_assert(offsetof(PageEvent, kind) == 0 && offsetof(PageEvent, code) == 4 && offsetof(PageEvent, buttons) == 8 &&
              offsetof(PageEvent, shift) == 12 && offsetof(PageEvent, x) == 16 && offsetof(PageEvent, y) == 24);

extern "C" {
// Keeps `width` x `height` pixels (RGBA, row by row) as a picture; its
// number, or -1 when the browser could not make it.
int drovane_picture_make(const std::uint8_t* rgba, int width, int height);
void drovane_picture_release(int picture);
// Paints the picture surface, `width` x `height` frame pixels, with `picture`
// at its top-left, and hands it to the page, which scales it to the screen.
void drovane_surface_paint(int picture, int width, int height);
// One yield to the worker's event loop: returns once every input event the
// page sent before this call is queued.
void drovane_event_pass();
// A break in a long count: one yield to the worker's event loop, so that it
// hears the page. It returns at once while the page is shown; while the page
// is out of sight, only once it is shown again.
void drovane_page_break();
// Takes the oldest queued event into `event`; false when none is left.
bool drovane_next_event(PageEvent* event);
// Tell the page that the program ended, or what failed, and stop the worker;
// they do not return.
void drovane_page_end();
void drovane_page_fail(const char* what);
}

} // namespace drovane
