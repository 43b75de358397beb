#include "picture_expander.h"

#include <algorithm>
#include <cstring>

namespace drovane {

QImage PictureExpander::expand(const QImage& bits, const QRect& source, int scale) {
    const QRect area = source.intersected(bits.rect());
    if (area.isEmpty() || scale < 1 || bits.format() != QImage::Format_Mono)
        return {};
    const QSize size = area.size() * scale;
    if (buffer_.width() < size.width() || buffer_.height() < size.height()) {
        // Sized for the whole picture at once: it is allocated once per scale.
        buffer_ = QImage(bits.size() * scale, QImage::Format_RGB32);
        if (buffer_.isNull())
            return {};
    }
    const Colours colours{bits.color(0), bits.color(1)};
    fillByteTable(colours, scale);

    const auto byteRun = static_cast<std::ptrdiff_t>(8 * scale);
    const auto rowBytes = static_cast<std::size_t>(size.width()) * sizeof(QRgb);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* from = bits.constScanLine(area.top() + y);
        auto* to = reinterpret_cast<QRgb*>(buffer_.scanLine(y * scale));
        int x = area.left();
        const auto single = [&] { to = std::fill_n(to, scale, colours[(from[x / 8] >> (7 - x % 8)) & 1]); };
        for (; x % 8 != 0 && x <= area.right(); ++x)
            single();
        // Whole bytes through the table: nearly all of every row.
        for (; x + 7 <= area.right(); x += 8)
            to = std::copy_n(byteTable_.begin() + from[x / 8] * byteRun, byteRun, to);
        for (; x <= area.right(); ++x)
            single();
        // The block's other rows repeat its first.
        for (int repeat = 1; repeat < scale; ++repeat)
            std::memcpy(buffer_.scanLine(y * scale + repeat), buffer_.constScanLine(y * scale), rowBytes);
    }
    return QImage(buffer_.constBits(), size.width(), size.height(), buffer_.bytesPerLine(), QImage::Format_RGB32);
}

void PictureExpander::fillByteTable(const Colours& colours, int scale) {
    if (tableColours_ == colours && tableScale_ == scale)
        return;
    tableColours_ = colours;
    tableScale_ = scale;
    const auto run = static_cast<std::size_t>(8 * scale);
    byteTable_.resize(256 * run);
    for (std::size_t byte = 0; byte < 256; ++byte)
        for (std::size_t pixel = 0; pixel < run; ++pixel)
            byteTable_[byte * run + pixel] = colours[(byte >> (7 - pixel / static_cast<std::size_t>(scale))) & 1];
}

} // namespace drovane
