#pragma once

#include "window_services.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace drovane {

class Frame;

// A frame as a one-bit device-independent bitmap: a black and white palette
// and the frame's own rows, which already have the bitmap's row layout
// (stored top row first here).
class DibPicture : public Picture {
public:
    explicit DibPicture(const Frame& frame);

    // Draws the picture at the top left of `dc`, each frame pixel a block of
    // `scale` x `scale` device pixels. False when the drawing failed.
    bool paint(HDC dc, int scale) const;

private:
    struct OneBitInfo {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    };

    OneBitInfo info_{};
    std::vector<std::uint8_t> bits_;
};

} // namespace drovane
