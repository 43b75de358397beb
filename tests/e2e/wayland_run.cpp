#include "wayland_run.h"

#include "nested_compositor.h"
#include "program_under_test.h"
#include "session_bus.h"
#include "x_session.h"

#include "frame_set.h"

#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace drovane::e2e {
namespace {

constexpr Millis kSamplePeriod{10};
// Outside the compositor's output window: a nested compositor draws the
// pointer into its output, and it must not cover the picture. (It follows
// the pointer only once the pointer has entered its window.)
constexpr int kParkX = NestedCompositor::kOutputWidth + 100;
constexpr int kParkY = NestedCompositor::kOutputHeight + 100;

// From the picture's top, in the title bar whoever draws it.
constexpr int kTitleBarY = -8;

using Spot = std::pair<int, int>;

// Pixels that are the same in every frame, black ones and white ones taken
// in turn: wherever a frame is shown, all of them are there. A few suffice
// to rule out nearly every other place (also an output still all black).
struct Mark {
    int x;
    int y;
    char pixel;
};

const std::vector<Mark>& frameMarks() {
    constexpr std::size_t kMarksOfEach = 64;
    static const std::vector<Mark> marks = [] {
        std::vector<Frame> frames;
        for (int holder = 1; holder <= frame_set::kHolderCount; ++holder) {
            frames.push_back(frame_set::holderFrame(holder));
        }
        std::vector<Mark> black;
        std::vector<Mark> white;
        // Every seventh pixel: spread over the frame rather than bunched at its top.
        for (int i = 0; i < Frame::kWidth * Frame::kHeight; i += 7) {
            const int x = i % Frame::kWidth;
            const int y = i / Frame::kWidth;
            int blackIn = 0;
            for (const Frame& frame : frames) {
                blackIn += frame.isBlack(x, y) ? 1 : 0;
            }
            if (blackIn == frame_set::kHolderCount) {
                black.push_back({x, y, 'b'});
            } else if (blackIn == 0) {
                white.push_back({x, y, 'w'});
            }
        }
        if (black.empty() || white.empty()) {
            throw std::runtime_error("the frames share no black and white pixels to find them by");
        }
        std::vector<Mark> both;
        for (std::size_t i = 0; i < kMarksOfEach; ++i) {
            both.push_back(black[i * black.size() / kMarksOfEach]);
            both.push_back(white[i * white.size() / kMarksOfEach]);
        }
        return both;
    }();
    return marks;
}

std::string cut(const std::string& screen, int screenWidth, Spot at) {
    std::string picture;
    picture.reserve(static_cast<std::size_t>(Frame::kWidth) * Frame::kHeight);
    for (int y = 0; y < Frame::kHeight; ++y) {
        const auto row = static_cast<std::size_t>(at.second + y) * static_cast<std::size_t>(screenWidth);
        picture.append(screen, row + static_cast<std::size_t>(at.first), Frame::kWidth);
    }
    return picture;
}

// Where in `screen` a frame of the frame files is shown, if anywhere.
std::optional<Spot> locateFrame(const std::string& screen, int width, int height) {
    const auto& marks = frameMarks();
    for (int y = 0; y + Frame::kHeight <= height; ++y) {
        for (int x = 0; x + Frame::kWidth <= width; ++x) {
            bool marked = true;
            for (const Mark& mark : marks) {
                if (screen[static_cast<std::size_t>(y + mark.y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x + mark.x)] != mark.pixel) {
                    marked = false;
                    break;
                }
            }
            if (marked && holderShowing(cut(screen, width, {x, y})) != 0) {
                return Spot{x, y};
            }
        }
    }
    return std::nullopt;
}

} // namespace

WaylandRun::WaylandRun(CompositorKind compositor, const Surroundings& surroundings) {
    frameMarks();
    server_ = std::make_unique<XvfbServer>();
    x_ = std::make_unique<XSession>(server_->display());
    x_->moveToRoot(kParkX, kParkY);
    compositor_ = std::make_unique<NestedCompositor>(compositor, server_->display(), 20s);
    output_ = x_->waitForWindow(compositor_->outputCaption(), 20s);
    if (output_ == 0) {
        throw std::runtime_error("the compositor's output window did not appear");
    }
    // The keyboard goes to the compositor's output wherever the pointer is.
    x_->focus(output_);
    x_->moveTo(output_, kParkX, kParkY);
    // A Wayland client only: no X display to fall back on.
    Surroundings wayland = surroundings;
    wayland.set.insert(wayland.set.end(), {{"XDG_RUNTIME_DIR", compositor_->runtimeDir()},
                                           {"WAYLAND_DISPLAY", compositor_->socket()},
                                           {"QT_QPA_PLATFORM", "wayland"}});
    wayland.unset.push_back("DISPLAY");
    process_ = std::make_unique<ChildProcess>(programUnderTest().command, server_->display(),
                                              startingSurroundings(wayland));
}

WaylandRun::~WaylandRun() = default;

int WaylandRun::findPicture(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        const std::string screen = x_->pixels(output_, NestedCompositor::kOutputWidth, NestedCompositor::kOutputHeight);
        if (!screen.empty()) {
            picture_ = locateFrame(screen, NestedCompositor::kOutputWidth, NestedCompositor::kOutputHeight);
            if (picture_) {
                return shown();
            }
        }
        std::this_thread::sleep_for(kSamplePeriod);
    } while (Clock::now() < deadline);
    return 0;
}

int WaylandRun::shown() {
    if (!picture_) {
        return 0;
    }
    return holderShowing(x_->pixels(output_, picture_->first, picture_->second, Frame::kWidth, Frame::kHeight));
}

std::vector<int> WaylandRun::nextHolders(int from, std::size_t count, Millis timeout) {
    return sampler().nextHolders(from, count, timeout);
}

std::vector<Sighting> WaylandRun::watch(std::size_t count, Millis timeout) { return sampler().watch(count, timeout); }

HolderSampler WaylandRun::sampler() {
    return {[this] { return shown(); }, kSamplePeriod};
}

void WaylandRun::clickAt(int x, int y) {
    if (!picture_) {
        throw std::logic_error("clickAt before the picture was found");
    }
    x_->moveTo(output_, picture_->first + x, picture_->second + y);
    x_->click();
    // The pointer is drawn into the output: keep it off the picture.
    x_->moveTo(output_, kParkX, kParkY);
}

void WaylandRun::tap(KeySymbol keysym) { x_->tapKey(keysym); }
void WaylandRun::tapWith(KeySymbol modifier, KeySymbol keysym) { x_->tapKeyWith(modifier, keysym); }

namespace {

// The value printed after `key` in dbus-send's printout of a dictionary
// ("string "key"", then "variant  TYPE VALUE"); empty if there is none.
std::string dictionaryValue(const std::string& printed, const std::string& key) {
    const auto at = printed.find("string \"" + key + "\"");
    const auto variant = at == std::string::npos ? at : printed.find("variant", at);
    if (variant == std::string::npos) {
        return {};
    }
    const auto lineEnd = printed.find('\n', variant);
    std::istringstream line(printed.substr(variant, lineEnd - variant));
    std::string word;
    std::string type;
    std::string value;
    line >> word >> type >> value;
    return value;
}

int wholeNumber(const std::string& text) { return text.empty() ? -1 : static_cast<int>(std::stod(text)); }

} // namespace

std::optional<CompositorWindow> WaylandRun::compositorWindow() {
    const SessionBus* bus = compositor_->bus();
    if (!bus || !picture_) {
        return std::nullopt;
    }
    auto asking = std::async(std::launch::async,
                             [bus] { return bus->call("org.kde.KWin", "/KWin", "org.kde.KWin.queryWindowInfo"); });
    // KWin now waits for the user to pick a window: a click on its title
    // bar. A click before KWin waits does nothing, so the click comes again
    // until KWin answers, a second apart: closer together, two would make a
    // double-click on the title bar.
    const auto deadline = Clock::now() + kPatience;
    do {
        clickAt(Frame::kWidth / 2, kTitleBarY);
    } while (asking.wait_for(1s) != std::future_status::ready && Clock::now() < deadline);
    const std::string printed = asking.get();
    if (dictionaryValue(printed, "caption").empty()) {
        return std::nullopt;
    }
    CompositorWindow window;
    window.decorated = dictionaryValue(printed, "noBorder") == "false";
    window.width = wholeNumber(dictionaryValue(printed, "width"));
    window.height = wholeNumber(dictionaryValue(printed, "height"));
    window.top = wholeNumber(dictionaryValue(printed, "y"));
    window.maximized = dictionaryValue(printed, "maximizeHorizontal") != "0" ||
                       dictionaryValue(printed, "maximizeVertical") != "0";
    window.fullscreen = dictionaryValue(printed, "fullscreen") == "true";
    return window;
}

void WaylandRun::killCompositor() { compositor_->kill(); }

bool WaylandRun::pictureGone(Millis timeout) {
    // Gone for a while: a frame being replaced reads as none for a moment.
    const auto deadline = Clock::now() + timeout;
    auto goneSince = Clock::now();
    while (Clock::now() < deadline) {
        if (shown() != 0) {
            goneSince = Clock::now();
        } else if (Clock::now() - goneSince >= kQuiet) {
            return true;
        }
        std::this_thread::sleep_for(kSamplePeriod);
    }
    return false;
}

bool WaylandRun::runCompositorScript(const std::string& script) { return compositor_->runScript(script); }

Millis WaylandRun::programTime() const { return process_->processorTime(); }

std::optional<int> WaylandRun::exitStatus(Millis timeout) { return process_->waitExit(timeout); }
std::string WaylandRun::standardError() const { return process_->standardError(); }

} // namespace drovane::e2e
