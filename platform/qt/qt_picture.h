#pragma once

#include "window_services.h"

#include <QImage>
#include <QRect>

namespace drovane {

class Frame;

// A frame as a one-bit image, made by copying the frame's rows. It is painted
// straight from these bits: only the part of the screen that changes is
// converted, so no full-colour copy of each frame is kept.
class QtPicture : public Picture {
public:
    explicit QtPicture(const Frame& frame);

    const QImage& image() const { return bits_; }
    bool isNull() const { return bits_.isNull(); }

    // The smallest rectangle outside which this picture and `other` agree;
    // empty when they are the same.
    QRect differenceFrom(const QtPicture& other) const;

private:
    QImage bits_;
};

} // namespace drovane
