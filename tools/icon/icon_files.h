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

// The web page's icons, beside desktop/icons: the manifest's 192 and 512 px
// icons, its maskable one and iOS's home-screen icon, both full-bleed.
struct WebIcon {
    const char* name;
    int pixels;
    bool fullBleed;
};
inline constexpr std::array kWebIcons{WebIcon{"icon-192.png", 192, false}, WebIcon{"icon-512.png", 512, false},
                                      WebIcon{"icon-maskable-512.png", 512, true},
                                      WebIcon{"apple-touch-icon.png", 180, true}};

inline std::string webIconPath(const WebIcon& icon) { return std::string("../web/") + icon.name; }

// The Windows installer's pictures, beside the Windows icon: 24-bit BMP files,
// as NSIS's Modern UI takes them.
inline std::string wizardBitmapPath() { return "../windows/installer-wizard.bmp"; }
inline std::string headerBitmapPath() { return "../windows/installer-header.bmp"; }

} // namespace drovane::icon
