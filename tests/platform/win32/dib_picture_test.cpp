/*
 * Checks that DibPicture paints frames onto a 32-bit top-down DIB section at scales 1, 2 and 3.
 * Each frame pixel must become a scale-by-scale block of pure black or pure white. MemorySurface
 * owns the memory DC and its bitmap: it selects the bitmap on construction and restores the DC's
 * previous object before deleting both. pixel() flushes GDI, then reads the section's bits
 * directly.
 */
#include "dib_picture.h"

#include "frame.h"
#include "frame_set.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

namespace drovane {
namespace {

// A 32-bit top-down memory surface to paint on, read back pixel by pixel.
class MemorySurface {
public:
    MemorySurface(int width, int height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 is the top row and y * width + x
        // indexes the bits without flipping.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<const std::uint32_t*>(bits);
        // The previous object is kept so it can be selected back in before the bitmap is deleted,
        // because GDI does not delete a bitmap that is still selected into a DC.
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemorySurface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc() const { return dc_; }
    // A failed CreateDIBSection leaves the bits pointer null, so all three handles are checked
    // before painting.
    bool ready() const { return dc_ && bitmap_ && pixels_; }
    std::uint32_t pixel(int x, int y) const {
        // GDI may batch drawing calls, so this flush makes sure the painting has reached the bits
        // before they are read.
        GdiFlush();
        // With BI_RGB at 32 bits per pixel the top byte is unused, so only the low 24 colour bits
        // are compared.
        return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu;
    }

private:
    int width_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    const std::uint32_t* pixels_ = nullptr;
};

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The picture paints the frame as it is: top row at the top, leftmost pixel
// at the left, 0 bits black, each frame pixel a whole block at every scale.
TEST(DibPicture, PaintsTheFramePixelForPixelInWholeBlocks) {
    for (const int holder : {1, 14, 36}) {
        const Frame frame = frame_set::holderFrame(holder);
        const DibPicture picture(frame);
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE("holder " + std::to_string(holder) + " at scale " + std::to_string(scale));
            MemorySurface surface(Frame::kWidth * scale, Frame::kHeight * scale);
            ASSERT_TRUE(surface.ready());
            ASSERT_TRUE(picture.paint(surface.dc(), scale));
            int wrong = 0;
            for (int y = 0; y < Frame::kHeight * scale; ++y)
                for (int x = 0; x < Frame::kWidth * scale; ++x)
                    wrong += surface.pixel(x, y) != (frame.isBlack(x / scale, y / scale) ? kBlack : kWhite);
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace
} // namespace drovane
