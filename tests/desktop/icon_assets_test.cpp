#include "icon_files.h"
#include "icon_ico.h"
#include "icon_raster.h"
#include "icon_svg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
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
void expectPainted(const QImage& stored, int pixels) {
    constexpr int kAllowedDifference = 2;
    const QImage painted = icon::renderIcon(pixels);
    const int difference = largestDifference(stored.convertToFormat(QImage::Format_ARGB32), painted);
    EXPECT_GE(difference, 0) << "stored at " << stored.width() << "x" << stored.height();
    EXPECT_LE(difference, kAllowedDifference) << "differs from the design; rerun `make icons`";
}

TEST(icon_assets, EveryPngSizeIsThePaintedDesign) {
    for (const int pixels : icon::kPixelSizes) {
        SCOPED_TRACE(icon::pngPath(pixels));
        const QImage stored(QString::fromStdString(kIconDir + "/" + icon::pngPath(pixels)));
        ASSERT_FALSE(stored.isNull()) << "missing or not a PNG";
        expectPainted(stored, pixels);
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
        expectPainted((*pictures)[i], icon::kPixelSizes[i]);
    }
}

} // namespace
