// Fuzz target for the frame decoder. Whatever the bytes, decodeFrame either
// accepts them, and the frame re-encodes to the same bytes but for the row
// padding, or refuses them with a message that names the field at fault.
// Anything else (another exception, a crash, a read outside the bytes) is a
// finding.
#include "frame_bitmap.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace drovane;

// What the decoder checks, named as its messages name them.
constexpr std::array<std::string_view, 19> kFields{"length",
                                                   "signature",
                                                   "file size",
                                                   "reserved (offset 6)",
                                                   "reserved (offset 8)",
                                                   "pixel data offset",
                                                   "info header size",
                                                   "width",
                                                   "height",
                                                   "planes",
                                                   "bits per pixel",
                                                   "compression",
                                                   "image size",
                                                   "horizontal resolution",
                                                   "vertical resolution",
                                                   "colours used",
                                                   "important colours",
                                                   "palette entry 0 (black)",
                                                   "palette entry 1 (white)"};

// "frame bitmap: <field> is <found>, expected <value>"
bool namesAField(std::string_view message) {
    constexpr std::string_view kPrefix = "frame bitmap: ";
    if (!message.starts_with(kPrefix))
        return false;
    message.remove_prefix(kPrefix.size());
    for (const std::string_view field : kFields)
        if (message.starts_with(field) && message.substr(field.size()).starts_with(" is ") &&
            message.find(", expected ") != std::string_view::npos)
            return true;
    return false;
}

// The bytes as the encoder writes them: the 6 padding bits of each row are zero.
std::vector<std::uint8_t> withClearedPadding(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> cleared(bytes.begin(), bytes.end());
    constexpr auto kPixelBytes = static_cast<std::size_t>(Frame::kWidth / 8);
    constexpr auto kLastPixelBits = static_cast<std::uint8_t>(0xFF << (8 - Frame::kWidth % 8));
    for (std::size_t row = 0; row < static_cast<std::size_t>(Frame::kHeight); ++row) {
        const std::size_t start = frame_bitmap::kPixelOffset + row * frame_bitmap::kRowBytes;
        cleared[start + kPixelBytes] &= kLastPixelBits;
        for (std::size_t byte = kPixelBytes + 1; byte < frame_bitmap::kRowBytes; ++byte)
            cleared[start + byte] = 0;
    }
    return cleared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const Frame frame = decodeFrame(bytes);
        if (encodeFrame(frame) != withClearedPadding(bytes))
            std::abort(); // accepted, but pixels were lost, moved or made up
    } catch (const FrameFormatError& refused) {
        if (!namesAField(refused.what()))
            std::abort(); // refused without saying which field is wrong
    }
    return 0;
}
