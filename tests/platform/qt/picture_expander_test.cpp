#include "picture_expander.h"

#include <gtest/gtest.h>

namespace drovane {
namespace {

// A one-bit picture whose pixels all differ from their neighbours' in some
// way, so a block put one pixel off shows.
QImage pattern() {
    QImage bits(250, 280, QImage::Format_Mono);
    bits.setColor(0, qRgb(0, 0, 0));
    bits.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            bits.setPixel(x, y, (x * 7 + y * 3 + x / 5) % 3 == 0 ? 0 : 1);
    return bits;
}

TEST(PictureExpander, EveryPixelBecomesAWholeBlockOfItsColour) {
    const QImage bits = pattern();
    PictureExpander expander;
    // Whole bytes, ragged edges, a part narrower than a byte, the right edge,
    // the whole picture; each at the scales a screen gives.
    for (const QRect& source : {QRect(8, 0, 64, 10), QRect(3, 5, 70, 9), QRect(13, 100, 2, 3), QRect(240, 270, 10, 10),
                                QRect(0, 0, 250, 280)})
        for (const int scale : {1, 2, 3}) {
            const QImage pixels = expander.expand(bits, source, scale);
            ASSERT_EQ(pixels.size(), source.size() * scale);
            int wrong = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    wrong += pixels.pixel(x, y) != bits.pixel(source.left() + x / scale, source.top() + y / scale);
            EXPECT_EQ(wrong, 0) << "source " << source.x() << "," << source.y() << " " << source.width() << "x"
                                << source.height() << " at scale " << scale;
        }
}

TEST(PictureExpander, GivesNothingForWhatItCannotExpand) {
    PictureExpander expander;
    EXPECT_TRUE(expander.expand(pattern(), QRect(250, 0, 5, 5), 1).isNull()) << "outside the picture";
    EXPECT_TRUE(expander.expand(pattern(), QRect(0, 0, 5, 5), 0).isNull()) << "no scale";
    EXPECT_TRUE(expander.expand(QImage(10, 10, QImage::Format_RGB32), QRect(0, 0, 5, 5), 1).isNull()) << "not one-bit";
}

} // namespace
} // namespace drovane
