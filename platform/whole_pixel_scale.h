#pragma once

#include <algorithm>
#include <cmath>

namespace drovane {

// How the frames meet the screen's device pixels: every frame pixel is drawn
// as a square block of whole device pixels, the device pixel ratio rounded to
// a whole number, so one-pixel lines stay even at 125 % or 150 %.
struct WholePixelScale {
    // Far beyond any screen either way; keeps every size in range.
    static constexpr double kLargestRatio = 16;

    // Device pixels per frame pixel at `deviceRatio`: the ratio rounded half
    // up, at least 1, as Qt's Round policy rounds screen factors.
    static int of(double deviceRatio) { return static_cast<int>(std::max(1.0, std::floor(usable(deviceRatio) + 0.5))); }

    // The whole logical pixels that hold `framePixels` frame pixels drawn at
    // the whole scale of `deviceRatio`.
    static int logicalLength(int framePixels, double deviceRatio) {
        const double ratio = usable(deviceRatio);
        return static_cast<int>(std::ceil(framePixels * of(ratio) / ratio - 1e-9));
    }

private:
    static double usable(double deviceRatio) {
        if (!std::isfinite(deviceRatio) || deviceRatio <= 0)
            return 1;
        return std::clamp(deviceRatio, 1 / kLargestRatio, kLargestRatio);
    }
};

} // namespace drovane
