#include "web_picture.h"

#include "page_bridge.h"

#include <cstdint>
#include <vector>

namespace drovane {
namespace {

// RGBA bytes in the order the browser takes them, read as one little-endian word.
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kWhite = 0xffffffff;

} // namespace

WebPicture::WebPicture(const Frame& frame) : frame_(frame) {}

WebPicture::~WebPicture() {
    if (bitmap_ >= 0)
        drovane_picture_release(bitmap_);
}

int WebPicture::bitmap() const {
    if (bitmap_ != kNotMade)
        return bitmap_;
    // The browser takes pictures as RGBA; this copy lives only until the
    // worker has made its bitmap.
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(Frame::kWidth) * Frame::kHeight);
    for (int y = 0; y < Frame::kHeight; ++y)
        for (int x = 0; x < Frame::kWidth; ++x)
            rgba[static_cast<std::size_t>(y) * Frame::kWidth + static_cast<std::size_t>(x)] =
                frame_.isBlack(x, y) ? kBlack : kWhite;
    bitmap_ = drovane_picture_make(reinterpret_cast<const std::uint8_t*>(rgba.data()), Frame::kWidth, Frame::kHeight);
    return bitmap_;
}

} // namespace drovane
