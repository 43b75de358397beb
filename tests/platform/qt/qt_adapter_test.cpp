/*
 * Exercises the Qt adapter with a real QApplication on the offscreen platform. QtWindowServices
 * shows a FormWindow whose PictureSurface reports activation, clicks, double-clicks, keys, mouse
 * moves and close requests to a WindowEvents sink. The fixture shows the window in SetUp, then
 * drives it by sending synthetic events straight to the picture surface and reading the recorded
 * log. Other tests build a FormWindow or QtPicture on their own. main sets up the platform before
 * the QApplication exists, turns accessibility on, and makes death tests start the binary afresh.
 */
#include "drawn_title_bar.h"
#include "form1.h"
#include "form_window.h"
#include "frame_set.h"
#include "offscreen_qt.h"
#include "picture_surface.h"
#include "qt_picture.h"
#include "qt_window_services.h"
#include "scripted_window.h"
#include "user_scale.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace drovane {
namespace {

// Records the events the window reports, and forwards mouse moves to a
// main window on the stand-in to see what they do to the pause count.
struct RecordingEvents : WindowEvents {
    // Event names in the order they arrive; tests clear it before acting to drop the activation
    // entry.
    std::vector<std::string> log;
    ScriptedRun run;

    void Form_Activate() override { log.push_back("activate"); }
    void Form_Close() override { log.push_back("close"); }
    void Picture1_KeyPress(std::int16_t keyAscii) override { log.push_back("key " + std::to_string(keyAscii)); }
    void Picture1_Click() override { log.push_back("click"); }
    void Picture1_DblClick() override { log.push_back("dblclick"); }
    // Keeps the last coordinates so tests can read the user-scale values, and forwards them so
    // run.form's state changes as the program's would.
    void Picture1_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override {
        log.push_back("move");
        lastX = x;
        lastY = y;
        run.form.Picture1_MouseMove(button, shift, x, y);
    }
    float lastX = -1;
    float lastY = -1;
};

class QtAdapter : public testing::Test {
protected:
    void SetUp() override {
        // Activation is delivered asynchronously. The loop waits up to 200 rounds of 5 ms for the
        // first event and does not fail if none comes; PictureSurfaceSpansTheTopAndHoldsTheFocus
        // checks the log instead.
        services.show(events);
        // Activation arrives through the event loop; give it a moment.
        for (int i = 0; i < 200 && events.log.empty(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }

    FormWindow& form() { return *services.window(); }
    PictureSurface& picture1() { return form().picture1(); }

    // sendEvent delivers synchronously to the picture surface, bypassing the window system, so the
    // log is complete when it returns.
    void send(QEvent&& event) { QCoreApplication::sendEvent(&picture1(), &event); }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        send(QMouseEvent(type, at, picture1().mapToGlobal(at), button, held, Qt::NoModifier));
    }
    void key(int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QKeyEvent(QEvent::KeyPress, code, modifiers, text));
    }
    // Press then release at the same point with the left button, which the adapter reports as one
    // click.
    void click(QPointF at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Declared first, so it is destroyed last, after the services that report to it.
    RecordingEvents events;
    // Declared before the window services: a shown picture outlives its display.
    std::vector<std::unique_ptr<Picture>> pictures;
    QtWindowServices services;
};

TEST_F(QtAdapter, WindowHasTheCaptionAFixedSizeAndNoTitleBarButtons) {
    EXPECT_EQ(form().windowTitle().toStdString(), "Drovane  SpaceBar+-/*mouse,. ESC");
    // Size, minimum and maximum all match, so the window cannot be resized.
    EXPECT_EQ(form().size(), QSize(253, 282));
    EXPECT_EQ(form().minimumSize(), QSize(253, 282));
    EXPECT_EQ(form().maximumSize(), QSize(253, 282));
    const Qt::WindowFlags flags = form().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the hints asked for";
    for (const Qt::WindowType button :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
          Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;
}

// Where the window system draws no title bar (Wayland), the window draws
// its own above the client area: frameless, so Qt's stand-in with its
// buttons stays away, and with the picture still holding the focus.
TEST(DrawnTitleBar, SitsAboveAnUnchangedClientAreaAndTakesNoFocus) {
    RecordingEvents events;
    // Built directly, without QtWindowServices, with a drawn title bar. The window grows by
    // kHeight, and picture1 keeps its 253 by 768 geometry shifted down by kHeight.
    FormWindow form(events, FormWindow::TitleBar::Drawn);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowTitle().toStdString(), "Drovane  SpaceBar+-/*mouse,. ESC");
    EXPECT_EQ(form.size(), QSize(253, DrawnTitleBar::kHeight + 282));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const auto* bar = form.findChild<DrawnTitleBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 253, DrawnTitleBar::kHeight));
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.picture1().geometry(), QRect(0, DrawnTitleBar::kHeight, 253, 768));
    EXPECT_EQ(form.focusWidget(), &form.picture1());
}

TEST_F(QtAdapter, PictureSurfaceSpansTheTopAndHoldsTheFocus) {
    EXPECT_EQ(picture1().geometry(), QRect(0, 0, 253, 768));
    EXPECT_EQ(picture1().focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(form().focusWidget(), &picture1());
    // Activation is reported once. Activating again adds no entry.
    EXPECT_EQ(events.log, (std::vector<std::string>{"activate"})) << "raised once, when the window became active";
    form().activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.log.size(), 1u);
}

TEST_F(QtAdapter, AGrabOfTheWindowIsTheFrameShown) {
    for (const int holder : {1, 14, 36}) {
        const Frame frame = frame_set::holderFrame(holder);
        // Each picture is kept in pictures so it stays alive while shown.
        pictures.push_back(services.makePicture(frame));
        services.showPicture(*pictures.back());
        const QImage grab = form().grab().toImage();
        int wrong = 0;
        for (int y = 0; y < Frame::kHeight; ++y)
            for (int x = 0; x < Frame::kWidth; ++x)
                wrong += (grab.pixel(x, y) == qRgb(0, 0, 0)) != frame.isBlack(x, y);
        EXPECT_EQ(wrong, 0) << "holder " << holder;
        // The top-left pixel, with alpha masked off, must not be 0x808080.
        EXPECT_NE(grab.pixel(0, 0) & 0xFFFFFF, 0x808080u);
    }
}

// What a screen reader gets: a named window (a "frame" to AT-SPI) holding a
// named animation whose description spells out the caption's keys and the mouse.
TEST_F(QtAdapter, ScreenReadersGetANamedWindowAndAnAnimationDescribingItsKeys) {
    // The window must be a named Window with some description. The picture must be an Animation
    // reached from the window as its child.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Drovane");
    EXPECT_FALSE(window->text(QAccessible::Description).isEmpty());

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(&picture1());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Animation);
    EXPECT_EQ(picture->text(QAccessible::Name), "Valve mechanism animation");
    EXPECT_GE(window->indexOfChild(picture), 0) << "reached from the window";
    const QString description = picture->text(QAccessible::Description);
    for (const char* said :
         {"plus", "comma", "minus", "slash", "asterisk", "period", "space", "escape", "mouse", "click", "double-click"})
        EXPECT_TRUE(description.contains(QLatin1String(said), Qt::CaseInsensitive)) << said;
    // The description spells keys as words; the symbols themselves must not appear, so a screen
    // reader does not read them out as symbols.
    for (const char* symbol : {"+", "/", "*", "ESC"})
        EXPECT_FALSE(description.contains(QLatin1String(symbol))) << symbol << " is read out as a symbol";
}

// Only the part of the picture that changes is painted again, so that part
// must hold every pixel that differs.
TEST(QtPictureDifference, CoversEveryChangedPixelAndNothingWhenTheSame) {
    const Frame one = frame_set::holderFrame(1);
    Frame dotted = one;
    // Flips two opposite corners, so the smallest rectangle holding both differences is the whole
    // 250 by 280 frame, as the check after the loop expects.
    dotted.setBlack(249, 0, !one.isBlack(249, 0));
    dotted.setBlack(0, 279, !one.isBlack(0, 279));
    const std::vector<std::pair<Frame, Frame>> pairs{
        {one, frame_set::holderFrame(2)},
        {frame_set::holderFrame(14), frame_set::holderFrame(32)},
        {one, dotted},
    };
    for (const auto& [before, after] : pairs) {
        // The rectangle must hold every changed pixel and stay within the frame. Identical
        // pictures give an empty rectangle.
        const QRect changed = QtPicture(after).differenceFrom(QtPicture(before));
        ASSERT_FALSE(changed.isEmpty());
        for (int y = 0; y < Frame::kHeight; ++y)
            for (int x = 0; x < Frame::kWidth; ++x) {
                if (before.isBlack(x, y) != after.isBlack(x, y)) {
                    ASSERT_TRUE(changed.contains(x, y)) << x << ", " << y;
                }
            }
        EXPECT_TRUE(QRect(0, 0, Frame::kWidth, Frame::kHeight).contains(changed));
    }
    EXPECT_EQ(QtPicture(dotted).differenceFrom(QtPicture(one)), QRect(0, 0, 250, 280));
    EXPECT_TRUE(QtPicture(one).differenceFrom(QtPicture(one)).isEmpty());
}

TEST_F(QtAdapter, PointerPositionsArriveInTheUserScale) {
    const double width = picture1().width();
    const double height = picture1().height();

    // A move to a point of picture pixels is converted to the user scale before it reaches the
    // events, and the forwarded move sets state.k on the scripted form.
    mouse(QEvent::MouseMove, {2 * width / UserScale::kWidth, 3 * height / UserScale::kHeight}, Qt::NoButton,
          Qt::NoButton);
    EXPECT_NEAR(events.run.form.state.k, 420.0f, 0.01f);

    mouse(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(events.lastX, 0.0f);
    EXPECT_EQ(events.lastY, 0.0f);

    // The origin maps to 0. The full width and height map to fixed values, which are the same
    // scale factors used in the next step.
    mouse(QEvent::MouseMove, {width, height}, Qt::NoButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(events.lastX, 14.88273f);
    EXPECT_FLOAT_EQ(events.lastY, 29.84375f);

    // With the left button held, a point outside the picture is passed on unclamped, giving the
    // negated and doubled values.
    mouse(QEvent::MouseMove, {-width, 2 * height}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(events.lastX, -14.88273f) << "outside while a button is held: passed on as it is";
    EXPECT_FLOAT_EQ(events.lastY, 2 * 29.84375f);
}

TEST_F(QtAdapter, ClicksAndDoubleClicks) {
    events.log.clear();
    click({10, 10});
    EXPECT_EQ(events.log, (std::vector<std::string>{"click"}));

    events.log.clear();
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    // Press, release, double-click and release give one click and one dblclick; the double-click
    // press does not add a second click.
    mouse(QEvent::MouseButtonDblClick, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(events.log, (std::vector<std::string>{"click", "dblclick"}));

    events.log.clear();
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // No click is reported when the release lands outside the picture (row 900) or when the right
    // button is used.
    mouse(QEvent::MouseButtonRelease, {10, 900}, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(events.log, std::vector<std::string>{}) << "released elsewhere, or not the primary button";
}

TEST_F(QtAdapter, TypedCharactersArriveAsTheirCodes) {
    events.log.clear();
    // Codes follow the typed character: "+" gives 43 with or without the keypad. Escape gives 27
    // even with empty text. Shift and Left, with no text, report nothing. Shifted "A" gives 65.
    key(Qt::Key_Plus, "+");
    key(Qt::Key_Plus, "+", Qt::KeypadModifier);
    key(Qt::Key_Escape, QString(QChar(27)));
    key(Qt::Key_Escape, "");
    key(Qt::Key_Shift, "");
    key(Qt::Key_Left, "");
    key(Qt::Key_A, "A", Qt::ShiftModifier);
    EXPECT_EQ(events.log, (std::vector<std::string>{"key 43", "key 43", "key 27", "key 27", "key 65"}));
}

TEST_F(QtAdapter, ACloseRequestIsReportedAndTheWindowStays) {
    events.log.clear();
    // close() returns false because the window ignores the request; only Form_Close is logged.
    EXPECT_FALSE(form().close()) << "the program decides how to end";
    EXPECT_EQ(events.log, (std::vector<std::string>{"close"}));
}

TEST(QtWindowServicesDeath, EndExitsAtOnceWithStatusZero) {
    QtWindowServices services;
    // end() exits inside the child. "^$" shows the fprintf after it never runs.
    EXPECT_EXIT(
        {
            services.end();
            std::fprintf(stderr, "ran on after the end");
        },
        testing::ExitedWithCode(0), "^$");
}

TEST(QtWindowServicesDeath, FailSaysWhatFailedOnOneLineAndExitsNonZero) {
    QtWindowServices services;
    // fail writes one line prefixed with the program's name and exits with status 1.
    EXPECT_EXIT(services.fail("frame index 36 is outside the frame table 0..35"), testing::ExitedWithCode(1),
                "^drovane: frame index 36 is outside the frame table 0\\.\\.35\n$");
}

} // namespace
} // namespace drovane

int main(int argc, char** argv) {
    // Must run before QApplication is built, since the platform is chosen while it starts.
    drovane::useOffscreenQt();
    QApplication application(argc, argv);
    // As with a screen reader listening: widgets then report to assistive
    // technology while they are being built.
    QAccessible::setActive(true);
    // Runs after QApplication, which may remove the arguments Qt recognises from argc and argv
    // before gtest parses the rest.
    testing::InitGoogleTest(&argc, argv);
    // Qt runs threads of its own: death tests start the program afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef DROVANE_TEST_EMULATOR
    // A cross build's test runs under an emulator started by name, so the
    // program cannot start itself afresh: the emulator starts it instead.
    std::vector<std::string> command = testing::internal::GetArgvs();
    // Death tests in threadsafe style start the binary afresh from these arguments, so putting the
    // emulator first makes the emulator start it.
    command.insert(command.begin(), DROVANE_TEST_EMULATOR);
    testing::internal::SetInjectableArgvs(command);
#endif
    return RUN_ALL_TESTS();
}
