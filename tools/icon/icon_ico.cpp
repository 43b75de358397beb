/*
 * Builds and reads Windows icon files in which every picture is stored as PNG data. iconIco
 * renders each requested size with renderIcon, then writes the 6-byte directory, one 16-byte entry
 * per picture, and the PNG data in the same order, all integers little-endian. readIco checks the
 * directory header, each entry's size and offset against the file length, and that each picture
 * decodes at its entry's side length. It returns nullopt on the first mismatch.
 */
#include "icon_ico.h"

#include "icon_raster.h"

#include <QBuffer>

#include <cstdint>

namespace drovane::icon {
namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr std::uint16_t kIconType = 1;
// The one-byte width and height fields cannot hold 256, so 0 stands for 256.
constexpr int kLargestSize = 256; // stored as 0 in a one-byte size

// Values are written little-endian, low byte first.
void putU16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void putU32(QByteArray& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Bytes are read little-endian starting at `at`. The caller must make sure all the bytes lie
// inside `in`.
std::uint32_t getU(const QByteArray& in, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(in[at + i]);
    return value;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray iconIco(std::span<const int> pixelSizes) {
    std::vector<QByteArray> pictures;
    for (const int pixels : pixelSizes)
        pictures.push_back(png(renderIcon(pixels)));

    QByteArray out;
    putU16(out, 0);
    putU16(out, kIconType);
    putU16(out, static_cast<std::uint16_t>(pictures.size()));
    // The first picture starts right after the directory and all the entries; three pictures start
    // at 6 + 3 × 16 = 54.
    auto offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int pixels = pixelSizes[i];
        // Sizes below 256 are stored as they are; 256 and above are stored as 0.
        const char side = static_cast<char>(pixels >= kLargestSize ? 0 : pixels);
        out.append(side);
        out.append(side);
        out.append(char{0}); // no palette
        out.append(char{0});
        putU16(out, 1);  // planes
        putU16(out, 32); // bits per pixel
        // Each entry stores the data size at byte 8 and its offset at byte 12, which is where
        // readIco looks for them.
        putU32(out, static_cast<std::uint32_t>(pictures[i].size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const QByteArray& picture : pictures)
        out.append(picture);
    return out;
}

std::optional<std::vector<QImage>> readIco(const QByteArray& file) {
    if (file.size() < kDirectorySize || getU(file, 0, 2) != 0 || getU(file, 2, 2) != kIconType)
        return std::nullopt;
    const auto count = static_cast<qsizetype>(getU(file, 4, 2));
    // All the entries must fit in the file before any entry is read.
    if (file.size() < kDirectorySize + kEntrySize * count)
        return std::nullopt;
    std::vector<QImage> pictures;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = kDirectorySize + kEntrySize * i;
        const qsizetype size = getU(file, entry + 8, 4);
        const qsizetype offset = getU(file, entry + 12, 4);
        // Comparing the size with file.size() - offset, rather than offset + size with the length,
        // cannot overflow.
        if (offset < 0 || size < 0 || offset > file.size() || size > file.size() - offset)
            return std::nullopt;
        QImage picture = QImage::fromData(file.mid(offset, size), "PNG");
        // The side is taken from the entry's width byte, where 0 means 256.
        const int side = static_cast<std::uint8_t>(file[entry]) == 0 ? kLargestSize
                                                                     : static_cast<std::uint8_t>(file[entry]);
        // A picture that does not decode, or does not match its entry's side, rejects the whole
        // file.
        if (picture.isNull() || picture.width() != side || picture.height() != side)
            return std::nullopt;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace drovane::icon
