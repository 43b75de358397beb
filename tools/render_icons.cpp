// Redraws the application icon from the mechanism model:
//   render_icons DIR   writes DIR/hicolor/scalable/apps/ID.svg, DIR/hicolor/NxN/apps/ID.png
//                      the Windows icon file DIR/../windows/ID.ico, the Windows installer's
//                      pictures DIR/../windows/installer-*.bmp and the web page's icons DIR/../web/*.png
#include "icon_files.h"
#include "icon_ico.h"
#include "icon_raster.h"
#include "icon_svg.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace {

// create_directories reports no error when the directory already exists. So each output can call
// this even if an earlier file shares its folder.
bool makeParent(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        std::cerr << "render_icons: cannot create " << file.parent_path().string() << ": " << ec.message() << "\n";
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 marks wrong usage; every write failure below returns 1 instead.
    if (argc != 2) {
        std::cerr << "usage: render_icons DIR\n";
        return 2;
    }
    namespace icon = drovane::icon;
    const std::filesystem::path dir = argv[1];

    const std::filesystem::path svg = dir / icon::svgPath();
    if (!makeParent(svg))
        return 1;
    // Binary mode stops the platform from translating line ends, and trunc replaces any earlier
    // file.
    std::ofstream out(svg, std::ios::binary | std::ios::trunc);
    out << icon::iconSvg();
    // The stream is checked only after close, so a failure while the buffered text is flushed is
    // also reported.
    out.close();
    if (!out) {
        std::cerr << "render_icons: cannot write " << svg.string() << "\n";
        return 1;
    }
    // One PNG is written for each size in kPixelSizes. The first failure stops the run and leaves
    // the files already written in place.
    for (const int pixels : icon::kPixelSizes) {
        const std::filesystem::path png = dir / icon::pngPath(pixels);
        if (!makeParent(png))
            return 1;
        if (!icon::renderIcon(pixels).save(QString::fromStdString(png.string()), "PNG")) {
            std::cerr << "render_icons: cannot write " << png.string() << "\n";
            return 1;
        }
    }
    const std::filesystem::path ico = dir / icon::icoPath();
    if (!makeParent(ico))
        return 1;
    // The .ico uses the same size list as the PNGs above.
    const QByteArray icoFile = icon::iconIco(icon::kPixelSizes);
    std::ofstream icoOut(ico, std::ios::binary | std::ios::trunc);
    icoOut.write(icoFile.constData(), icoFile.size());
    icoOut.close();
    if (!icoOut) {
        std::cerr << "render_icons: cannot write " << ico.string() << "\n";
        return 1;
    }
    // A QImage without alpha goes out as a 24-bit BMP.
    for (const auto& [path, picture] : icon::renderInstallerPictures()) {
        const std::filesystem::path bmp = dir / path;
        // The || stops at a failed directory creation, and that failure is reported with the same
        // cannot-write message as a failed save.
        if (!makeParent(bmp) || !picture.save(QString::fromStdString(bmp.string()), "BMP")) {
            std::cerr << "render_icons: cannot write " << bmp.string() << "\n";
            return 1;
        }
    }
    for (const icon::WebIcon& web : icon::kWebIcons) {
        const std::filesystem::path png = dir / icon::webIconPath(web);
        // Entries marked fullBleed take the opaque full-bleed design; the others use the
        // transparent icon.
        const QImage picture = web.fullBleed ? icon::renderFullBleedIcon(web.pixels) : icon::renderIcon(web.pixels);
        if (!makeParent(png) || !picture.save(QString::fromStdString(png.string()), "PNG")) {
            std::cerr << "render_icons: cannot write " << png.string() << "\n";
            return 1;
        }
    }
    std::cout << "wrote the icon to " << dir.string() << " (SVG, " << icon::kPixelSizes.size() << " PNG sizes) and "
              << ico.lexically_normal().string() << " with the installer's pictures, and the web page's icons in "
              << (dir / "../web").lexically_normal().string() << "\n";
    return 0;
}
