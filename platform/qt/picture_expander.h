#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <vector>

namespace drovane {

// Turns part of a one-bit picture into 32-bit device pixels for painting, each
// picture pixel a square block of `scale` x `scale`. One buffer is reused for
// every call, so only the part that changes is ever converted and no
// full-colour copy of each frame is kept.
class PictureExpander {
public:
    // The pixels of `source` (inside `bits`, a one-bit image) at `scale`: an
    // image of source.size() * scale that shares the buffer and is valid until
    // the next call. Null when the buffer cannot be had.
    QImage expand(const QImage& bits, const QRect& source, int scale);

private:
    using Colours = std::array<QRgb, 2>;

    // The 8 x scale pixels of every byte value.
    void fillByteTable(const Colours& colours, int scale);

    QImage buffer_;
    std::vector<QRgb> byteTable_;
    Colours tableColours_{};
    int tableScale_ = 0;
};

} // namespace drovane
