#pragma once

#include <array>
#include <string>

namespace drovane::icon {

// The icon files under desktop/icons, laid out as the hicolor theme wants them.
inline constexpr std::array kPixelSizes{DROVANE_ICON_SIZES};

inline std::string pngPath(int pixels) {
    const std::string size = std::to_string(pixels);
    return "hicolor/" + size + "x" + size + "/apps/" DROVANE_APPLICATION_ID ".png";
}

inline std::string svgPath() { return "hicolor/scalable/apps/" DROVANE_APPLICATION_ID ".svg"; }

// The Windows icon file, beside desktop/icons: every size in one file.
inline std::string icoPath() { return "../windows/" DROVANE_APPLICATION_ID ".ico"; }

} // namespace drovane::icon
