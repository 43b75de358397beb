#pragma once

#include "frame.h"
#include "window_services.h"

namespace drovane {

// A frame for the worker to draw: the browser keeps it as a bitmap (an
// ImageBitmap) that the program refers to by its number. The bitmap is made
// when the picture is first shown: making all 36 at start-up, 6 ms each,
// kept the first frame waiting.
class WebPicture : public Picture {
public:
    explicit WebPicture(const Frame& frame);
    ~WebPicture() override;
    WebPicture(const WebPicture&) = delete;
    WebPicture& operator=(const WebPicture&) = delete;

    // The bitmap's number, made on the first call; -1 when the browser could
    // not make it.
    int bitmap() const;

private:
    static constexpr int kNotMade = -2;

    Frame frame_;
    mutable int bitmap_ = kNotMade;
};

} // namespace drovane
