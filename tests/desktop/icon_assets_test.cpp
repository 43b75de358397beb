#include "icon_design.h"
#include "icon_files.h"
#include "icon_ico.h"
#include "icon_raster.h"
#include "icon_svg.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace drovane;

const std::string kIconDir = DROVANE_ICON_DIR;

// The largest difference in any channel of any pixel; -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Suite named after the file so `ctest -R icon_assets` finds it.
// The committed icon is what the tool draws today; `make icons` redraws it.
TEST(icon_assets, SvgIsTheDesign) {
    std::ifstream in(kIconDir + "/" + icon::svgPath(), std::ios::binary);
    ASSERT_TRUE(in) << icon::svgPath() << " is missing";
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, icon::iconSvg()) << icon::svgPath() << " differs from the design; rerun `make icons`";
}

// A stored picture of the icon is the design painted at its size. Anti-aliased
// edges may come out a level or two apart where Qt picks another blending
// routine for the processor; a changed design moves whole shapes and shows far
// more than that.
void expectPainted(const QImage& stored, const QImage& painted) {
    constexpr int kAllowedDifference = 2;
    const int difference = largestDifference(stored.convertToFormat(QImage::Format_ARGB32), painted);
    EXPECT_GE(difference, 0) << "stored at " << stored.width() << "x" << stored.height();
    EXPECT_LE(difference, kAllowedDifference) << "differs from the design; rerun `make icons`";
}

TEST(icon_assets, EveryPngSizeIsThePaintedDesign) {
    for (const int pixels : icon::kPixelSizes) {
        SCOPED_TRACE(icon::pngPath(pixels));
        const QImage stored(QString::fromStdString(kIconDir + "/" + icon::pngPath(pixels)));
        ASSERT_FALSE(stored.isNull()) << "missing or not a PNG";
        expectPainted(stored, icon::renderIcon(pixels));
    }
}

// The Windows program's icon holds every size, each the painted design.
TEST(icon_assets, WindowsIconFileHoldsEverySizeOfThePaintedDesign) {
    QFile file(QString::fromStdString(kIconDir + "/" + icon::icoPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << icon::icoPath() << " is missing";
    const auto pictures = icon::readIco(file.readAll());
    ASSERT_TRUE(pictures) << icon::icoPath() << " is not an icon file of PNG pictures";
    ASSERT_EQ(pictures->size(), icon::kPixelSizes.size());
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        SCOPED_TRACE("the " + std::to_string(icon::kPixelSizes[i]) + " px picture");
        expectPainted((*pictures)[i], icon::renderIcon(icon::kPixelSizes[i]));
    }
}

// The web page's icons are the painted design at their sizes.
TEST(icon_assets, EveryWebIconIsThePaintedDesign) {
    for (const icon::WebIcon& web : icon::kWebIcons) {
        SCOPED_TRACE(icon::webIconPath(web));
        const QImage stored(QString::fromStdString(kIconDir + "/" + icon::webIconPath(web)));
        ASSERT_FALSE(stored.isNull()) << "missing or not a PNG";
        expectPainted(stored, web.fullBleed ? icon::renderFullBleedIcon(web.pixels) : icon::renderIcon(web.pixels));
    }
}

// The Windows installer's pictures are the painted design, stored as the
// uncompressed 24-bit bitmaps NSIS's Modern UI loads.
TEST(icon_assets, InstallerPicturesAreThePaintedDesignAs24BitBitmaps) {
    constexpr int kBitsPerPixelAt = 28;
    constexpr int kCompressionAt = 30;
    for (const auto& [path, painted] : icon::renderInstallerPictures()) {
        SCOPED_TRACE(path);
        QFile file(QString::fromStdString(kIconDir + "/" + path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing";
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), kCompressionAt) << "too short for a bitmap";
        EXPECT_TRUE(bytes.startsWith("BM"));
        EXPECT_EQ(bytes[kBitsPerPixelAt], 24) << "bits per pixel";
        EXPECT_EQ(bytes[kCompressionAt], 0) << "compressed";
        const QImage stored = QImage::fromData(bytes, "BMP");
        ASSERT_FALSE(stored.isNull()) << "not a bitmap Qt reads";
        expectPainted(stored, painted);
    }
}

// A launcher cuts any shape it likes out of a full-bleed icon, down to the
// central circle of the safe zone: outside that circle there is only paper,
// and no pixel is see-through (iOS shows those black).
TEST(icon_assets, FullBleedIconsAreOpaqueWithTheMechanismInTheSafeZone) {
    const icon::Colour paper = icon::kFullBleedPaper;
    for (const icon::WebIcon& web : icon::kWebIcons) {
        if (!web.fullBleed)
            continue;
        SCOPED_TRACE(icon::webIconPath(web));
        const QImage stored(QString::fromStdString(kIconDir + "/" + icon::webIconPath(web)));
        ASSERT_EQ(stored.width(), web.pixels);
        const QImage image = stored.convertToFormat(QImage::Format_ARGB32);
        const double centre = web.pixels / 2.0;
        const double safe = icon::kSafeZone * web.pixels / 2.0;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                ASSERT_EQ(qAlpha(p), 255) << "see-through at " << x << "," << y;
                const bool isPaper = qRed(p) == paper.red && qGreen(p) == paper.green && qBlue(p) == paper.blue;
                if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > safe)
                    ASSERT_TRUE(isPaper) << "drawing outside the safe zone at " << x << "," << y;
                else if (!isPaper)
                    ++inked;
            }
        // The mechanism is there, and not shrunk to a speck.
        EXPECT_GT(inked, web.pixels * web.pixels / 10);
    }
}

} // namespace
