// Lays the 36 frame assets out as one PNG to look at:
//   contact_sheet ASSET_DIR OUT.png
// Six rows of three cam positions: setting 0 on the left, the same positions
// of setting 1 on the right.
#include "frame_bitmap.h"
#include "frame_holders.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using drovane::frame_set::kFramesPerSet;
using drovane::frame_set::kSetCount;
constexpr int kColumns = 3; // per setting
constexpr int kRows = kFramesPerSet / kColumns;
constexpr int kBorder = 8;
constexpr int kGap = 4;
constexpr int kSetGap = 16;
constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kBackground = 150;

// Any failure, whether reading, decoding or saving, is thrown up to main, which prints the message
// and returns 1.
struct Failure {
    std::string message;
};

// The whole file is read into memory before decoding. A decode error becomes a Failure that names
// the file.
drovane::Frame readFrame(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Failure{"cannot read " + file.string()};
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return drovane::decodeFrame(bytes);
    } catch (const drovane::FrameFormatError& e) {
        throw Failure{file.string() + " is not a frame bitmap: " + e.what()};
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: contact_sheet ASSET_DIR OUT.png\n";
        return 2;
    }
    using drovane::Frame;
    // The width holds a border on each side, then two sets side by side. Each set has kColumns
    // frames with kGap between columns, and kSetGap separates the two sets.
    const int width = 2 * kBorder + 2 * kColumns * Frame::kWidth + 2 * (kColumns - 1) * kGap + kSetGap;
    const int height = 2 * kBorder + kRows * Frame::kHeight + (kRows - 1) * kGap;
    try {
        QImage sheet(width, height, QImage::Format_Grayscale8);
        // The grey background shows in the borders and gaps, where no frame pixel is drawn.
        sheet.fill(kBackground);
        for (int set = 0; set < kSetCount; ++set)
            for (int position = 0; position < kFramesPerSet; ++position) {
                const Frame frame = readFrame(std::filesystem::path(argv[1]) /
                                              drovane::frame_set::assetName(set * kFramesPerSet + position + 1));
                const int column = position % kColumns;
                const int row = position / kColumns;
                // The second set's columns start after one whole set's width plus kSetGap.
                const int left = kBorder + set * (kColumns * Frame::kWidth + (kColumns - 1) * kGap + kSetGap) +
                                 column * (Frame::kWidth + kGap);
                const int top = kBorder + row * (Frame::kHeight + kGap);
                for (int y = 0; y < Frame::kHeight; ++y) {
                    // Grayscale8 uses one byte per pixel, so adding left to the scan line moves
                    // left pixels across.
                    std::uint8_t* line = sheet.scanLine(top + y) + left;
                    for (int x = 0; x < Frame::kWidth; ++x)
                        line[x] = frame.isBlack(x, y) ? kBlack : kWhite;
                }
            }
        // A failed save is reported as a Failure, which makes the program exit with status 1.
        if (!sheet.save(QString::fromLocal8Bit(argv[2]), "PNG"))
            throw Failure{std::string("cannot write ") + argv[2]};
    } catch (const Failure& f) {
        std::cerr << "contact_sheet: " << f.message << "\n";
        return 1;
    }
    return 0;
}
