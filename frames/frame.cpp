#include "frame.h"

#include <algorithm>
#include <array>

namespace drovane {
namespace {

// The bits of a stored row that are pixels; the rest is padding, always zero
// so that two frames with the same pixels compare equal.
constexpr std::array<std::uint8_t, Frame::kRowBytes> pixelMask() {
    std::array<std::uint8_t, Frame::kRowBytes> mask{};
    for (int x = 0; x < Frame::kWidth; ++x)
        mask[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    return mask;
}

constexpr std::array<std::uint8_t, Frame::kRowBytes> kPixelMask = pixelMask();

} // namespace

Frame::Frame() {
    bits_.reserve(static_cast<std::size_t>(kRowBytes) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        bits_.insert(bits_.end(), kPixelMask.begin(), kPixelMask.end());
}

std::span<const std::uint8_t> Frame::row(int y) const {
    return std::span<const std::uint8_t>(bits_).subspan(byteIndex(0, y), kRowBytes);
}

void Frame::setRow(int y, std::span<const std::uint8_t, kRowBytes> bytes) {
    const auto to = bits_.begin() + static_cast<std::ptrdiff_t>(byteIndex(0, y));
    std::transform(bytes.begin(), bytes.end(), kPixelMask.begin(), to,
                   [](std::uint8_t byte, std::uint8_t pixels) { return static_cast<std::uint8_t>(byte & pixels); });
}

} // namespace drovane
