#include "web_window_services.h"

#include "page_bridge.h"
#include "user_scale.h"
#include "web_picture.h"

#include <cstdlib>

namespace drovane {

void WebWindowServices::activate(WindowEvents& events) {
    events_ = &events;
    events.Form_Activate();
}

std::unique_ptr<Picture> WebWindowServices::makePicture(const Frame& frame) {
    return std::make_unique<WebPicture>(frame);
}

void WebWindowServices::showPicture(const Picture& picture) {
    const auto* webPicture = dynamic_cast<const WebPicture*>(&picture);
    if (!webPicture)
        fail("a picture was shown that this window system did not make");
    shown_ = webPicture;
    paint();
}

void WebWindowServices::paint() {
    const int bitmap = shown_->bitmap();
    if (bitmap < 0)
        fail("the browser could not make a picture");
    drovane_surface_paint(bitmap, kWidth, kShownHeight);
}

void WebWindowServices::processEvents() {
    drovane_event_pass();
    PageEvent event;
    while (drovane_next_event(&event))
        deliver(event);
}

void WebWindowServices::deliver(const PageEvent& event) {
    if (!events_)
        return;
    switch (event.kind) {
    case PageEvent::kKey:
        events_->Picture1_KeyPress(static_cast<std::int16_t>(event.code));
        break;
    case PageEvent::kClick:
        events_->Picture1_Click();
        break;
    case PageEvent::kDoubleClick:
        events_->Picture1_DblClick();
        break;
    case PageEvent::kMove:
        // The page gives the position as a share of the picture it shows, so
        // a spot of the drawing is the same at every screen density.
        events_->Picture1_MouseMove(static_cast<std::int16_t>(event.buttons), static_cast<std::int16_t>(event.shift),
                                    UserScale::x(event.x * kWidth, kWidth),
                                    UserScale::y(event.y * kShownHeight, kHeight));
        break;
    default:
        break;
    }
}

void WebWindowServices::clear() {
    // The page draws nothing on the main window's own surface, around the
    // picture: there is nothing to erase. The page clears the picture when
    // the program ends.
}

void WebWindowServices::end() {
    drovane_page_end();
    std::abort(); // drovane_page_end never returns
}

void WebWindowServices::fail(const std::string& what) {
    drovane_page_fail(what.c_str());
    std::abort(); // drovane_page_fail never returns
}

} // namespace drovane
