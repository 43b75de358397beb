#pragma once

#include "window_services.h"

namespace drovane {

class Frame;

// A frame kept by the worker as a bitmap the browser draws from (an
// ImageBitmap); the program refers to it by its number.
class WebPicture : public Picture {
public:
    explicit WebPicture(const Frame& frame);
    ~WebPicture() override;
    WebPicture(const WebPicture&) = delete;
    WebPicture& operator=(const WebPicture&) = delete;

    int number() const { return number_; }
    bool isNull() const { return number_ < 0; }

private:
    int number_;
};

} // namespace drovane
