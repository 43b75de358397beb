#include "frame_recorder.h"

#include "drovane_run.h"

#include "frame.h"

#include <X11/Xproto.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace drovane::e2e {
namespace {

constexpr std::size_t kAreaSize = static_cast<std::size_t>(Frame::kWidth) * Frame::kHeight;

std::uint16_t card16(const unsigned char* at) {
    std::uint16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

std::int16_t int16(const unsigned char* at) { return static_cast<std::int16_t>(card16(at)); }

std::uint32_t card32(const unsigned char* at) {
    std::uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

char pixelMark(std::uint32_t pixel) {
    const std::uint32_t rgb = pixel & 0xFFFFFFU;
    return rgb == 0 ? 'b' : (rgb == 0xFFFFFFU ? 'w' : '?');
}

} // namespace

FrameRecorder::FrameRecorder(const std::string& serverDisplay)
    : tap_(serverDisplay, [this](int, const unsigned char* bytes, std::size_t length) { request(bytes, length); }) {}

void FrameRecorder::request(const unsigned char* bytes, std::size_t length) {
    if (length < 4)
        return;
    // A big request carries its length after the usual header, in 4 bytes
    // more: without them it reads as an ordinary one.
    std::vector<unsigned char> plain;
    if (card16(bytes + 2) == 0 && length >= 8) {
        plain.assign(bytes, bytes + 4);
        plain.insert(plain.end(), bytes + 8, bytes + length);
        bytes = plain.data();
        length = plain.size();
    }
    std::lock_guard lock(mutex_);
    if (bytes[0] == X_PutImage)
        putImage(bytes, length);
    else if (bytes[0] == X_CopyArea && length >= 28)
        copyArea(bytes);
    else if (bytes[0] == X_CreateGC && length >= 16)
        gcValues(card32(bytes + 4), card32(bytes + 12), bytes + 16, length - 16);
    else if (bytes[0] == X_ChangeGC && length >= 12)
        gcValues(card32(bytes + 4), card32(bytes + 8), bytes + 12, length - 12);
    else if (bytes[0] == X_SetClipRectangles && length >= 12)
        clipRectangles(bytes, length);
}

std::string& FrameRecorder::areaOf(Drawable drawable) {
    return areas_.try_emplace(drawable, kAreaSize, '?').first->second;
}

void FrameRecorder::putImage(const unsigned char* bytes, std::size_t length) {
    constexpr std::size_t kHeader = 24;
    if (length < kHeader)
        return;
    const Drawable drawable = card32(bytes + 4);
    const int width = card16(bytes + 12);
    const int height = card16(bytes + 14);
    const int x0 = int16(bytes + 16);
    const int y0 = int16(bytes + 18);
    const int depth = bytes[21];
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (depth != 24)
        return; // not the window's depth: an icon or a cursor
    if (bytes[1] != ZPixmap || bytes[20] != 0 || kHeader + stride * static_cast<std::size_t>(height) > length) {
        ++unreadable_;
        return;
    }
    const Clip& clip = clips_[card32(bytes + 8)];
    std::string& area = areaOf(drawable);
    for (int y = std::max(0, -y0); y < height && y0 + y < Frame::kHeight; ++y) {
        const unsigned char* row = bytes + kHeader + stride * static_cast<std::size_t>(y);
        for (int x = std::max(0, -x0); x < width && x0 + x < Frame::kWidth; ++x) {
            if (!clip.lets(x0 + x, y0 + y))
                continue;
            area[static_cast<std::size_t>(y0 + y) * Frame::kWidth + static_cast<std::size_t>(x0 + x)] = pixelMark(
                card32(row + static_cast<std::size_t>(x) * 4));
        }
    }
    changed(drawable);
}

void FrameRecorder::copyArea(const unsigned char* bytes) {
    const Drawable source = card32(bytes + 4);
    const Drawable target = card32(bytes + 8);
    const int sx = int16(bytes + 16);
    const int sy = int16(bytes + 18);
    const int tx = int16(bytes + 20);
    const int ty = int16(bytes + 22);
    const int width = card16(bytes + 24);
    const int height = card16(bytes + 26);
    const Clip& clip = clips_[card32(bytes + 12)];
    const std::string from = areaOf(source); // a copy: source and target may be one drawable
    std::string& to = areaOf(target);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!Frame::contains(tx + x, ty + y) || !clip.lets(tx + x, ty + y))
                continue;
            const char mark =
                Frame::contains(sx + x, sy + y)
                    ? from[static_cast<std::size_t>(sy + y) * Frame::kWidth + static_cast<std::size_t>(sx + x)]
                    : '?';
            to[static_cast<std::size_t>(ty + y) * Frame::kWidth + static_cast<std::size_t>(tx + x)] = mark;
        }
    }
    changed(target);
}

bool FrameRecorder::Clip::lets(int x, int y) const {
    if (!rectangles)
        return true;
    return std::any_of(rectangles->begin(), rectangles->end(), [&](const XRectangle& r) {
        return x >= originX + r.x && x < originX + r.x + r.width && y >= originY + r.y && y < originY + r.y + r.height;
    });
}

void FrameRecorder::gcValues(GContext gc, std::uint32_t mask, const unsigned char* values, std::size_t length) {
    // One 4-byte value for each bit set in the mask, in the bits' order.
    const auto valueOf = [&](std::uint32_t bit) -> std::optional<std::uint32_t> {
        const auto index = static_cast<std::size_t>(std::popcount(mask & (bit - 1)));
        if (!(mask & bit) || (index + 1) * 4 > length)
            return std::nullopt;
        return card32(values + index * 4);
    };
    Clip& clip = clips_[gc];
    if (const auto x = valueOf(GCClipXOrigin))
        clip.originX = static_cast<std::int16_t>(*x);
    if (const auto y = valueOf(GCClipYOrigin))
        clip.originY = static_cast<std::int16_t>(*y);
    if (const auto mask = valueOf(GCClipMask)) {
        clip.rectangles.reset();
        // A bitmap as the clip is more than the recorder follows.
        if (*mask != None)
            ++unreadable_;
    }
}

void FrameRecorder::clipRectangles(const unsigned char* bytes, std::size_t length) {
    Clip& clip = clips_[card32(bytes + 4)];
    clip.originX = int16(bytes + 8);
    clip.originY = int16(bytes + 10);
    clip.rectangles.emplace();
    for (std::size_t at = 12; at + 8 <= length; at += 8) {
        clip.rectangles->push_back(
            {int16(bytes + at), int16(bytes + at + 2), card16(bytes + at + 4), card16(bytes + at + 6)});
    }
}

void FrameRecorder::changed(Drawable drawable) {
    if (drawable != window_.load())
        return;
    const int holder = holderShowing(areas_[drawable]);
    if (holder != 0 && (holders_.empty() || holders_.back() != holder)) {
        holders_.push_back(holder);
        recorded_.notify_all();
    }
}

void FrameRecorder::follow(Window window) { window_ = window; }

std::size_t FrameRecorder::count() const {
    std::lock_guard lock(mutex_);
    return holders_.size();
}

std::vector<int> FrameRecorder::holdersFrom(std::size_t from, std::size_t count, Millis timeout) const {
    std::unique_lock lock(mutex_);
    recorded_.wait_for(lock, timeout, [&] { return holders_.size() >= from + count; });
    if (holders_.size() <= from)
        return {};
    const std::size_t end = std::min(holders_.size(), from + count);
    return {holders_.begin() + static_cast<std::ptrdiff_t>(from), holders_.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::size_t FrameRecorder::unreadableRequests() const {
    std::lock_guard lock(mutex_);
    return unreadable_ + tap_.unreadableClients();
}

} // namespace drovane::e2e
