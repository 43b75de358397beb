#include "web_picture.h"

#include "frame.h"
#include "page_bridge.h"

#include <array>
#include <vector>

namespace drovane {
namespace {

constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};

} // namespace

WebPicture::WebPicture(const Frame& frame) {
    // The browser takes pictures as RGBA; this copy lives only until the
    // worker has made its bitmap.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(Frame::kWidth) * Frame::kHeight * 4);
    for (int y = 0; y < Frame::kHeight; ++y)
        for (int x = 0; x < Frame::kWidth; ++x) {
            const auto& colour = frame.isBlack(x, y) ? kBlack : kWhite;
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    number_ = drovane_picture_make(rgba.data(), Frame::kWidth, Frame::kHeight);
}

WebPicture::~WebPicture() {
    if (!isNull())
        drovane_picture_release(number_);
}

} // namespace drovane
