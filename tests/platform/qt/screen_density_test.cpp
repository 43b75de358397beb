// The picture at the screen density the environment sets (QT_SCALE_FACTOR,
// read when the application starts): ctest runs this once per density.
#include "form_window.h"
#include "frame_set.h"
#include "offscreen_qt.h"
#include "picture_surface.h"
#include "qt_window_services.h"
#include "user_scale.h"
#include "whole_pixel_scale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace drovane {
namespace {

// Only the last mouse move is kept, in user units; the other handlers do nothing. Both fields
// start at -1, so a test that sends no move sees -1.
struct PointerEvents : WindowEvents {
    void Form_Activate() override {}
    void Form_Close() override {}
    void Picture1_KeyPress(std::int16_t) override {}
    void Picture1_Click() override {}
    void Picture1_DblClick() override {}
    void Picture1_MouseMove(std::int16_t, std::int16_t, float x, float y) override {
        lastX = x;
        lastY = y;
    }
    float lastX = -1;
    float lastY = -1;
};

class ScreenDensity : public testing::Test {
protected:
    // The form is shown and events are processed before the ratio is read, so the window is on its
    // screen when its device pixel ratio is taken. The scale is that ratio rounded to a whole
    // number of device pixels per frame pixel.
    void SetUp() override {
        services.show(events);
        QCoreApplication::processEvents();
        ratio = form().devicePixelRatioF();
        scale = WholePixelScale::of(ratio);
    }

    FormWindow& form() { return *services.window(); }

    // What the window system shows: the window's backing store, in device
    // pixels, as the partial repaints left it.
    const QImage& onScreen() {
        const QPaintDevice* device = form().backingStore()->paintDevice();
        // A backing store that paints somewhere other than an image fails the test here instead of
        // being cast to the wrong type.
        if (device->devType() != QInternal::Image)
            throw std::runtime_error("the backing store is no image");
        return *static_cast<const QImage*>(device);
    }

    PointerEvents events;
    QtWindowServices services;
    qreal ratio = 1;
    int scale = 1;
};

TEST(WholePixelScale, RoundsTheRatioAndHoldsTheFrame) {
    struct Case {
        double ratio;
        int scale;
        int logicalWidth; // of 253 frame pixels
    };
    for (const Case& c : {Case{1, 1, 253}, Case{1.25, 1, 203}, Case{1.5, 2, 338}, Case{1.75, 2, 290}, Case{2, 2, 253},
                          Case{2.5, 3, 304}, Case{3, 3, 253}, Case{0.5, 1, 506}, Case{0, 1, 253}, Case{-2, 1, 253},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1, 253}}) {
        EXPECT_EQ(WholePixelScale::of(c.ratio), c.scale) << c.ratio;
        EXPECT_EQ(WholePixelScale::logicalLength(253, c.ratio), c.logicalWidth) << c.ratio;
    }
    // Very large ratios are clamped, so the scale never goes above 16.
    EXPECT_EQ(WholePixelScale::of(1e300), 16) << "an absurd ratio stays in range";
}

TEST_F(ScreenDensity, TheClientAreaHoldsTheFramePixelsAtTheWholeScale) {
    // The client area is 253 by 282 frame pixels. Its logical size times the ratio must cover that
    // many pixels at the whole scale, with less than one logical pixel to spare. At ratio 1.5, 338
    // × 1.5 = 507 is at least 506 and below 507.5.
    for (const auto& [logical, framePixels] : {std::pair{form().width(), 253}, std::pair{form().height(), 282}}) {
        EXPECT_GE(logical * ratio, framePixels * scale);
        EXPECT_LT(logical * ratio, framePixels * scale + ratio) << "at most one logical pixel more";
    }
    EXPECT_EQ(form().minimumSize(), form().maximumSize()) << "still a fixed size";
}

TEST_F(ScreenDensity, AfterSeveralFramesTheScreenIsTheLastFrameInWholeBlocks) {
    std::vector<std::unique_ptr<Picture>> pictures;
    // Neighbours, a jump across the turn and a set switch: small and large changes.
    for (const int holder : {1, 2, 3, 9, 10, 11, 14, 32, 33}) {
        pictures.push_back(services.makePicture(frame_set::holderFrame(holder)));
        services.showPicture(*pictures.back());
        services.processEvents();
    }
    const Frame last = frame_set::holderFrame(33);
    const QImage& screen = onScreen();
    ASSERT_GE(screen.width(), 253 * scale);
    ASSERT_GE(screen.height(), 282 * scale);
    int wrong = 0;
    // Every device pixel of the client area is checked. Inside the frame, device pixel (x, y) must
    // show frame pixel (x / scale, y / scale); at scale 2, device x 7 shows frame x 3. Outside the
    // frame, any pure black or white pixel counts as wrong.
    for (int y = 0; y < 282 * scale; ++y)
        for (int x = 0; x < 253 * scale; ++x) {
            // The mask drops the alpha byte, so only the colour is compared.
            const QRgb pixel = screen.pixel(x, y) & 0xFFFFFF;
            const bool inFrame = x < Frame::kWidth * scale && y < Frame::kHeight * scale;
            if (!inFrame)
                wrong += pixel == 0 || pixel == 0xFFFFFF; // the window's background, neither black nor white
            else
                wrong += pixel != (last.isBlack(x / scale, y / scale) ? 0u : 0xFFFFFFu);
        }
    EXPECT_EQ(wrong, 0) << "device pixel ratio " << ratio << ", whole scale " << scale;
}

TEST_F(ScreenDensity, APointerOverASpotOfTheDrawingGivesTheSameUnitsAtEveryDensity) {
    PictureSurface& surface = form().picture1();
    // Frame pixel (100, 200), in the middle of its block.
    const QPointF at = QPointF(100.5, 200.5) * scale / ratio;
    QMouseEvent move(QEvent::MouseMove, at, surface.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &move);
    EXPECT_NEAR(events.lastX, 100.5 * UserScale::kWidth / 253, 1e-4);
    EXPECT_NEAR(events.lastY, 200.5 * UserScale::kHeight / 768, 1e-4);
}

} // namespace
} // namespace drovane

int main(int argc, char** argv) {
    // This runs before QApplication is constructed, because the application reads the environment
    // when it starts.
    drovane::useOffscreenQt();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
