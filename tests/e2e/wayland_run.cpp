#include "wayland_run.h"

#include "weston_compositor.h"
#include "x_session.h"

#include "frame_set.h"

#include <stdexcept>
#include <thread>

namespace drovane::e2e {
namespace {

constexpr Millis kSamplePeriod{10};
// Outside weston's output window: weston draws the pointer into its output,
// and it must not cover the picture.
constexpr int kParkX = WestonCompositor::kOutputWidth + 100;
constexpr int kParkY = WestonCompositor::kOutputHeight + 100;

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

WaylandRun::WaylandRun() {
    frameMarks();
    server_ = std::make_unique<XvfbServer>();
    x_ = std::make_unique<XSession>(server_->display());
    weston_ = std::make_unique<WestonCompositor>(server_->display(), 20s);
    output_ = x_->waitForWindow(WestonCompositor::kOutputCaption, 20s);
    if (output_ == 0) {
        throw std::runtime_error("weston's output window did not appear");
    }
    // The keyboard goes to weston's output wherever the pointer is.
    x_->focus(output_);
    x_->moveTo(output_, kParkX, kParkY);
    // A Wayland client only: no X display to fall back on.
    Surroundings wayland;
    wayland.set = {{"XDG_RUNTIME_DIR", weston_->runtimeDir()},
                   {"WAYLAND_DISPLAY", weston_->socket()},
                   {"QT_QPA_PLATFORM", "wayland"}};
    wayland.unset = {"DISPLAY"};
    process_ = std::make_unique<ChildProcess>(DROVANE_PROGRAM, server_->display(), wayland);
}

WaylandRun::~WaylandRun() = default;

int WaylandRun::findPicture(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        const std::string screen = x_->pixels(output_, WestonCompositor::kOutputWidth, WestonCompositor::kOutputHeight);
        if (!screen.empty()) {
            picture_ = locateFrame(screen, WestonCompositor::kOutputWidth, WestonCompositor::kOutputHeight);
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

std::optional<int> WaylandRun::exitStatus(Millis timeout) { return process_->waitExit(timeout); }

} // namespace drovane::e2e
