#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace drovane {

// A black-and-white picture of the frame size, row 0 at the top.
//
// Held as packed rows, one bit a pixel, the leftmost pixel in the most
// significant bit, 1 for white, padded with zero bits to a multiple of four
// bytes: the rows of the frame bitmaps and of a one-bit toolkit image, so a
// picture is made by copying rows.
class Frame {
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 280;
    static constexpr int kRowBytes = (kWidth + 31) / 32 * 4;

    // A new frame is all white.
    Frame();

    bool isBlack(int x, int y) const { return (bits_[byteIndex(x, y)] & mask(x)) == 0; }
    void setBlack(int x, int y, bool black = true) {
        if (black)
            bits_[byteIndex(x, y)] &= static_cast<std::uint8_t>(~mask(x));
        else
            bits_[byteIndex(x, y)] |= mask(x);
    }

    static bool contains(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

    // Row `y` (0..kHeight-1) as stored: kRowBytes bytes, the padding bits zero.
    std::span<const std::uint8_t> row(int y) const;
    // Copies `bytes` (kRowBytes of them) into row `y`; the padding bits are
    // cleared, whatever `bytes` holds there.
    void setRow(int y, std::span<const std::uint8_t, kRowBytes> bytes);

    friend bool operator==(const Frame&, const Frame&) = default;

private:
    static std::size_t byteIndex(int x, int y) {
        return static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8);
    }
    static std::uint8_t mask(int x) { return static_cast<std::uint8_t>(0x80u >> (x % 8)); }

    std::vector<std::uint8_t> bits_;
};

} // namespace drovane
