// The Windows installer and uninstaller under Wine, on an Xvfb of their own:
// their welcome and finish pages show the mechanism picture and their inner
// pages the header picture, as the model paints them.

// GoogleTest and Qt before Xlib, whose macros clash with their names.
#include <gtest/gtest.h>

#include <QImage>

#include "icon_design.h"
#include "icon_raster.h"
#include "x_session.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace drovane::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kWineRun = DROVANE_WINE_RUN;
const std::string kWindowsBuild = DROVANE_WINDOWS_BUILD_DIR;
const std::string kInstaller = kWindowsBuild + "/tests/windows/packages/" DROVANE_INSTALLER_NAME;
const std::string kUninstaller = "C:\\Program Files\\Drovane\\Uninstall.exe";
const std::filesystem::path kInstalledDir = kWindowsBuild + "/wine-prefix/drive_c/Program Files/Drovane";
// What the pages show goes here, for a look when a check fails.
const std::filesystem::path kSeenDir = DROVANE_SEEN_DIR;
// Generous: Wine's first start in a prefix takes a while; only a hang fails.
constexpr Millis kPatience = 90s;

// Wine's language is the locale's, English for C.
Surroundings wine(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8") {
    Surroundings s;
    s.set = {{"WINEPREFIX", kWindowsBuild + "/wine-prefix"}, {"LC_ALL", locale}};
    s.arguments = std::move(arguments);
    return s;
}

// The window's pixels as it shows them now; a null image when it is gone.
QImage windowPicture(const XSession& x, Window w) {
    const auto attributes = x.attributes(w);
    if (!attributes)
        return {};
    XImage* image = XGetImage(x.display(), w, 0, 0, static_cast<unsigned>(attributes->width),
                              static_cast<unsigned>(attributes->height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    QImage picture(attributes->width, attributes->height, QImage::Format_RGB32);
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column)
            picture.setPixel(column, row, static_cast<QRgb>(XGetPixel(image, column, row) | 0xFF000000UL));
    XDestroyImage(image);
    return picture;
}

// How far apart two colours are: the largest difference of a channel.
int distance(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// Anti-aliased fringes this close to the background count as background.
constexpr int kSameColour = 48;

// Where `region` of `image` stands out from `background`: the drawing's extent.
QRect drawingIn(const QImage& image, const QRect& region, QRgb background) {
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (distance(image.pixel(x, y), background) > kSameColour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// True when `region` of `screen` shows `picture`'s drawing on its background.
// The installer stretches its pictures to the page's image areas, which Wine
// sizes after its own dialog font, so the drawing is compared at the size it
// has on the screen, each pixel with the picture's nearest one. A stretch
// rounds to neighbouring rows or columns here and there, which moves edges by
// a pixel; another picture, or none, differs in whole shapes.
bool showsDrawing(const QImage& screen, const QRect& region, const QImage& picture) {
    constexpr double kMostOffPixels = 0.05;
    const QRgb background = picture.pixel(0, 0);
    const QRect drawn = drawingIn(screen, region, background);
    const QRect drawing = drawingIn(picture, picture.rect(), background);
    if (drawn.isEmpty() || drawing.isEmpty())
        return false;
    const auto nearest = [](int at, int from, int to) { return (2 * at + 1) * to / (2 * from); };
    int off = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb expected = picture.pixel(drawing.left() + nearest(x, drawn.width(), drawing.width()),
                                                drawing.top() + nearest(y, drawn.height(), drawing.height()));
            if (distance(screen.pixel(drawn.left() + x, drawn.top() + y), expected) > kSameColour)
                ++off;
        }
    return off <= kMostOffPixels * drawn.width() * drawn.height();
}

// The welcome and finish pages' image area: from the page's top left, as far
// as the picture's background reaches along the top row and the left column.
QRect wizardArea(const QImage& screen, QRgb background) {
    int width = 0;
    while (width < screen.width() && screen.pixel(width, 0) == background)
        ++width;
    int height = 0;
    while (height < screen.height() && screen.pixel(0, height) == background)
        ++height;
    return QRect(0, 0, width, height);
}

// The header's picture, at least as wide as drawn, ends at the header's right
// end, where the header's text stops short of it. It is as tall as the
// header, which the dialog font sets (taller for Japanese): down to the line
// under it, which crosses the page from side to side, where the picture's
// drawing never comes near.
QRect headerArea(const QImage& screen, QRgb background) {
    const QRect right(screen.width() - icon::kHeaderWidth, 0, icon::kHeaderWidth, screen.height());
    for (int y = 1; y < screen.height(); ++y) {
        int marked = 0;
        for (int x = right.left(); x <= right.right(); ++x)
            if (distance(screen.pixel(x, y), background) > kSameColour)
                ++marked;
        if (marked * 10 >= right.width() * 9)
            return right.adjusted(0, 0, 0, y - screen.height());
    }
    return {};
}

// Polls the window until `area` of it shows `picture`; saves what it showed
// last as `seen`.png either way.
bool waitForPicture(const XSession& x, Window w, const QImage& picture, QRect (*area)(const QImage&, QRgb),
                    const std::string& seen) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    QImage screen;
    bool shown = false;
    do {
        screen = windowPicture(x, w);
        shown = !screen.isNull() && showsDrawing(screen, area(screen, picture.pixel(0, 0)), picture);
        if (!shown)
            std::this_thread::sleep_for(200ms);
    } while (!shown && std::chrono::steady_clock::now() < deadline);
    std::filesystem::create_directories(kSeenDir);
    screen.save(QString::fromStdString((kSeenDir / (seen + ".png")).string()));
    return shown;
}

// Presses the page's default button (Next, I Agree, Uninstall, Finish).
void pressDefaultButton(const XSession& x, Window w) {
    x.focus(w);
    x.tapKey(XK_Return);
}

class Installer : public ::testing::Test {
protected:
    // Each test starts and ends without the program installed in the prefix,
    // where the installer would first offer to remove it.
    void SetUp() override {
        if (!std::filesystem::exists(kInstaller))
            GTEST_FAIL() << "no " << kInstaller << ": make it with `ctest --test-dir " << kWindowsBuild
                         << " -R windows_packages`";
        removeInstalledProgram();
    }
    void TearDown() override { removeInstalledProgram(); }

    // The uninstaller copies itself away, starts the copy and returns at once.
    void removeInstalledProgram() {
        if (!std::filesystem::exists(kInstalledDir))
            return;
        ChildProcess uninstall(kWineRun, server_.display(), wine({kUninstaller, "/S"}));
        uninstall.waitExit(kPatience);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::filesystem::exists(kInstalledDir) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(200ms);
        ASSERT_FALSE(std::filesystem::exists(kInstalledDir)) << "the program stayed installed in the Wine prefix";
    }

    // A page and the picture it shows: the mechanism or the header's.
    struct Page {
        bool showsMechanism;
        const char* seen; // the name it is saved under
    };

    // Goes through the window's pages from the first, each checked for its
    // picture, on to the next with Enter; stays on the last.
    Window goThrough(const std::string& caption, std::initializer_list<Page> pages) {
        const Window w = x_.waitForWindow(caption, kPatience);
        EXPECT_NE(w, 0U) << caption << ": the window never appeared";
        const Page* last = pages.end() - 1;
        for (const Page& page : pages) {
            const bool shown = page.showsMechanism ? waitForPicture(x_, w, wizard_, wizardArea, page.seen)
                                                   : waitForPicture(x_, w, header_, headerArea, page.seen);
            EXPECT_TRUE(shown) << page.seen << ": the page never showed "
                               << (page.showsMechanism ? "the mechanism at its left"
                                                       : "the header picture at its right");
            if (!shown)
                return 0;
            if (&page != last)
                pressDefaultButton(x_, w);
        }
        return w;
    }

    XvfbServer server_;
    XSession x_{server_.display()};
    const QImage wizard_ = icon::renderWizardPicture();
    const QImage header_ = icon::renderHeaderPicture();
};

// The welcome page shows the mechanism at the window's top left, and the
// next page, the licence, the header picture at the right end of its header.
TEST_F(Installer, WelcomePageShowsTheMechanismAndTheNextPageTheHeader) {
    ChildProcess setup(kWineRun, server_.display(), wine({kInstaller}));
    goThrough("Drovane Setup", {{true, "installer-welcome"}, {false, "installer-licence"}});
}

// On a Japanese system the installer speaks Japanese, its window's caption
// among its words, and its welcome page shows the mechanism as in English.
// (Its Japanese dialog font makes the header taller still, and the small
// header picture, stretched to fill it, differs from the drawing in more
// edge pixels than the comparison allows.)
TEST_F(Installer, SpeaksTheSystemsLanguage) {
    ChildProcess setup(kWineRun, server_.display(), wine({kInstaller}, "ja_JP.UTF-8"));
    goThrough("Drovane セットアップ", {{true, "installer-welcome-ja"}});
}

// Installed silently, the uninstaller shows the mechanism on its welcome
// page, the header on its confirmation page and the mechanism again on its
// finish page, and Finish closes it.
TEST_F(Installer, UninstallerWelcomeAndFinishPagesShowTheMechanism) {
    ChildProcess install(kWineRun, server_.display(), wine({kInstaller, "/S"}));
    ASSERT_EQ(install.waitExit(kPatience), 0) << "the silent install failed";

    // It copies itself away and starts the copy, which shows the pages.
    ChildProcess uninstall(kWineRun, server_.display(), wine({kUninstaller}));
    const Window w = goThrough(
        "Drovane Uninstall",
        {{true, "uninstaller-welcome"}, {false, "uninstaller-confirm"}, {true, "uninstaller-finish"}});
    ASSERT_NE(w, 0U);
    pressDefaultButton(x_, w);
    EXPECT_TRUE(x_.waitForNoWindow("Drovane Uninstall", kPatience)) << "Finish left the window open";
}

} // namespace
} // namespace drovane::e2e
