#include "dib_picture.h"

#include "frame.h"

namespace drovane {

DibPicture::DibPicture(const Frame& frame) {
    BITMAPINFOHEADER& header = info_.header;
    header.biSize = sizeof header;
    header.biWidth = Frame::kWidth;
    header.biHeight = -Frame::kHeight; // negative: the top row comes first, as in the frame
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = Frame::kRowBytes * Frame::kHeight;
    info_.palette[0] = RGBQUAD{0, 0, 0, 0};       // bit 0: black
    info_.palette[1] = RGBQUAD{255, 255, 255, 0}; // bit 1: white

    bits_.reserve(header.biSizeImage);
    for (int y = 0; y < Frame::kHeight; ++y) {
        const auto row = frame.row(y);
        bits_.insert(bits_.end(), row.begin(), row.end());
    }
}

bool DibPicture::paint(HDC dc, int scale) const {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&info_);
    // Whole blocks of pixels: no smoothing between them.
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchDIBits(dc, 0, 0, Frame::kWidth * scale, Frame::kHeight * scale, 0, 0, Frame::kWidth, Frame::kHeight,
                         bits_.data(), info, DIB_RGB_COLORS, SRCCOPY) != 0;
}

} // namespace drovane
