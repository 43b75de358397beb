#include "drovane_run.h"

#include "frame_recorder.h"
#include "program_under_test.h"
#include "window_manager.h"
#include "x_session.h"

#include "frame_set.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace drovane::e2e {
namespace {

constexpr Millis kSamplePeriod{2};

std::string msText(Millis time) { return std::to_string(time.count()) + " ms"; }

// The pixels of every holder's frame, in the form XSession::pixels gives.
const std::unordered_map<std::string, int>& framePictures() {
    static const std::unordered_map<std::string, int> pictures = [] {
        std::unordered_map<std::string, int> byPicture;
        for (int holder = 1; holder <= frame_set::kHolderCount; ++holder) {
            const Frame frame = frame_set::holderFrame(holder);
            std::string picture;
            picture.reserve(static_cast<std::size_t>(Frame::kWidth) * Frame::kHeight);
            for (int y = 0; y < Frame::kHeight; ++y) {
                for (int x = 0; x < Frame::kWidth; ++x) {
                    picture += frame.isBlack(x, y) ? 'b' : 'w';
                }
            }
            if (!byPicture.emplace(std::move(picture), holder).second) {
                throw std::runtime_error("holder " + std::to_string(holder) + " repeats an earlier frame");
            }
        }
        return byPicture;
    }();
    return pictures;
}

} // namespace

int holderShowing(const std::string& pixels) {
    const auto& pictures = framePictures();
    const auto found = pictures.find(pixels);
    return found == pictures.end() ? 0 : found->second;
}

int stepped(int holder, int positions) {
    const int set = (holder - 1) / frame_set::kFramesPerSet;
    const int position = ((holder - 1) % frame_set::kFramesPerSet + positions % frame_set::kFramesPerSet +
                          frame_set::kFramesPerSet) %
                         frame_set::kFramesPerSet;
    return set * frame_set::kFramesPerSet + position + 1;
}

int otherSet(int holder) {
    return holder > frame_set::kFramesPerSet ? holder - frame_set::kFramesPerSet : holder + frame_set::kFramesPerSet;
}

Surroundings startingSurroundings(const Surroundings& surroundings) {
    Surroundings started = surroundings;
    const Surroundings& own = programUnderTest().surroundings;
    started.set.insert(started.set.begin(), own.set.begin(), own.set.end());
    started.arguments.insert(started.arguments.begin(), own.arguments.begin(), own.arguments.end());
    return started;
}

RunWithoutWindow runWithoutWindow(const std::string& display, Surroundings surroundings) {
    surroundings.captureStandardError = true;
    ChildProcess process(programUnderTest().command, display, startingSurroundings(surroundings));
    RunWithoutWindow run;
    run.status = process.waitExit(kPatience);
    run.standardError = process.standardError();
    return run;
}

std::string displayWithNoServer() {
    // Far above the numbers servers pick for themselves, and free of their
    // socket and lock file.
    for (int number = 4000;; ++number) {
        const std::string n = std::to_string(number);
        if (::access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
            ::access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0) {
            return ":" + n;
        }
    }
}

std::vector<int> HolderSampler::nextHolders(int from, std::size_t count, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    std::vector<int> seen;
    int last = from;
    while (seen.size() < count && Clock::now() < deadline) {
        const int now = shown();
        if (now != 0 && now != last) {
            seen.push_back(now);
            last = now;
        }
        std::this_thread::sleep_for(period);
    }
    return seen;
}

std::vector<Sighting> HolderSampler::watch(std::size_t count, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    std::vector<Sighting> seen;
    auto previous = Clock::now();
    while (Clock::now() < deadline) {
        const auto began = Clock::now();
        const int now = shown();
        if (now != 0) {
            if (seen.empty() || seen.back().holder != now) {
                if (seen.size() == count) {
                    break;
                }
                seen.push_back({now, 0, Clock::now(), 0, previous, began});
            }
            ++seen.back().samples;
            seen.back().last = began;
            previous = began;
        } else if (!seen.empty()) {
            ++seen.back().unreadable;
        }
        std::this_thread::sleep_for(period);
    }
    return seen;
}

BriefSightings briefSightings(const std::vector<Sighting>& seen, Millis least) {
    const auto ms = [](Clock::duration d) { return std::to_string(std::chrono::duration_cast<Millis>(d).count()); };
    BriefSightings brief;
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        // A sighting of one sample only was up for no time this can tell.
        const Clock::duration atLeast = std::max(Clock::duration::zero(), seen[i].last - seen[i].first);
        const Clock::duration atMost = seen[i + 1].first - seen[i].before;
        const std::string what =
            "holder " + std::to_string(seen[i].holder) + " (from " + ms(atLeast) + " to " + ms(atMost) + " ms) ";
        if (atMost < least) {
            brief.shorter += what;
        } else if (atLeast < least) {
            brief.untold += what;
        }
    }
    return brief;
}

DrovaneRun::DrovaneRun() : DrovaneRun(Surroundings{}) {}

DrovaneRun::DrovaneRun(const Surroundings& surroundings) : DrovaneRun(surroundings, nullptr) {}

DrovaneRun::DrovaneRun(WindowManagerKind windowManager) : DrovaneRun(Surroundings{}, &windowManager) {}

DrovaneRun::DrovaneRun(FrameRecording recording) : DrovaneRun(Surroundings{}, nullptr, recording) {}

DrovaneRun::DrovaneRun(WindowManagerKind windowManager, FrameRecording recording, const Surroundings& surroundings)
    : DrovaneRun(surroundings, &windowManager, recording) {}

DrovaneRun::DrovaneRun(const Surroundings& surroundings, const WindowManagerKind* windowManager,
                       FrameRecording recording) {
    framePictures();
    const bool recorded = recording == FrameRecording::On;
    // Without shared memory the pixels travel in the requests, for the recorder to read.
    server_ = recorded ? std::make_unique<XvfbServer>(std::vector<std::string>{"-extension", "MIT-SHM"})
                       : std::make_unique<XvfbServer>();
    x_ = std::make_unique<XSession>(server_->display());
    if (recorded) {
        recorder_ = std::make_unique<FrameRecorder>(server_->display());
    }
    // Far from the window, so the program starts at its own pace.
    x_->moveToRoot(1200, 1000);
    Surroundings onDesktop = surroundings;
    if (windowManager) {
        windowManager_ = std::make_unique<WindowManager>(*windowManager, *x_, server_->display());
        const auto environment = windowManager_->environment();
        onDesktop.set.insert(onDesktop.set.end(), environment.begin(), environment.end());
    }
    const Program& program = programUnderTest();
    // A recorded program reaches the server through the recorder's display.
    const std::string& display = recorder_ ? recorder_->display() : server_->display();
    process_ = std::make_unique<ChildProcess>(program.command, display, startingSurroundings(onDesktop));
    window_ = x_->waitForWindow(kCaption, kPatience);
    if (window_ == 0) {
        const std::optional<int> status = process_->waitExit(0ms);
        throw std::runtime_error(
            "the program's window did not appear in " + std::to_string(kPatience.count()) + " ms: " +
            (status ? "the program ended with status " + std::to_string(*status)
                    : "the program runs, having used " + std::to_string(process_->processorTime().count()) +
                          " ms of processor time"));
    }
    if (recorder_) {
        recorder_->follow(window_);
    }
    if (!program.takesTheKeyboard) {
        x_->focus(window_);
    }
}

DrovaneRun::~DrovaneRun() = default;

std::vector<WindowId> DrovaneRun::topLevelsWithCaption() const { return x_->topLevelsNamed(kCaption); }

std::optional<WindowFacts> DrovaneRun::facts() const {
    const auto a = x_->attributes(window_);
    if (!a) {
        return std::nullopt;
    }
    return WindowFacts{a->width, a->height, a->map_state == IsViewable};
}

std::optional<SizeHints> DrovaneRun::sizeHints() const {
    const auto h = x_->normalHints(window_);
    if (!h) {
        return std::nullopt;
    }
    SizeHints sizes;
    if (h->flags & PMinSize) {
        sizes.min = std::pair{h->min_width, h->min_height};
    }
    if (h->flags & PMaxSize) {
        sizes.max = std::pair{h->max_width, h->max_height};
    }
    return sizes;
}

std::optional<std::vector<unsigned long>> DrovaneRun::property32(const char* name) const {
    return x_->property32(window_, name);
}

std::optional<std::pair<std::string, std::string>> DrovaneRun::windowClass() const { return x_->windowClass(window_); }

unsigned long DrovaneRun::atom(const char* name) const { return x_->atom(name); }

bool DrovaneRun::windowGone(Millis timeout) const { return x_->waitForNoWindow(kCaption, timeout); }

bool DrovaneRun::hasFocus(Millis timeout) const { return x_->waitForFocus(window_, timeout); }

std::size_t DrovaneRun::recordedCount() const { return recorder_ ? recorder_->count() : 0; }

std::vector<int> DrovaneRun::recordedHolders(std::size_t from, std::size_t count, Millis timeout) const {
    return recorder_ ? recorder_->holdersFrom(from, count, timeout) : std::vector<int>{};
}

std::size_t DrovaneRun::unreadableRequests() const { return recorder_ ? recorder_->unreadableRequests() : 0; }

void DrovaneRun::tap(KeySymbol keysym) { x_->tapKey(keysym); }
void DrovaneRun::pointAt(int x, int y) { x_->moveTo(window_, x, y); }
void DrovaneRun::click() { x_->click(); }
void DrovaneRun::doubleClick() { x_->doubleClick(); }
void DrovaneRun::requestClose() { x_->requestClose(window_); }
void DrovaneRun::pressCloseShortcut() { x_->tapKeyWith(XK_Alt_L, XK_F4); }
void DrovaneRun::closeFromTaskBar() { x_->askWindowManagerToClose(window_); }

void DrovaneRun::minimise() { x_->askWindowManagerToMinimise(window_); }
void DrovaneRun::activate() { x_->askWindowManagerToActivate(window_); }
void DrovaneRun::showWorkspace(int workspace) { x_->askWindowManagerToShowDesktop(workspace); }

bool DrovaneRun::becomesViewable(bool viewable, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (x_->viewable(window_) != viewable) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kSamplePeriod);
    }
    return true;
}

Millis DrovaneRun::programTime() const { return process_->processorTime(); }
std::optional<int> DrovaneRun::exitStatus(Millis timeout) { return process_->waitExit(timeout); }
std::string DrovaneRun::standardError() const { return process_->standardError(); }

void DrovaneRun::killServer() {
    // This connection first: losing the server would end the test process.
    x_.reset();
    server_.reset();
}

int DrovaneRun::shown() { return holderShowing(x_->pixels(window_, Frame::kWidth, Frame::kHeight)); }

int DrovaneRun::shownOnScreen() { return holderShowing(x_->screenPixels(window_, Frame::kWidth, Frame::kHeight)); }

int DrovaneRun::changeFrom(int from, Millis timeout) {
    lastWait_.clear();
    const auto deadline = Clock::now() + timeout;
    const Millis start = process_->processorTime();
    int unreadable = 0;
    do {
        const int now = shown();
        if (now != 0 && now != from) {
            return now;
        }
        unreadable += now == 0 ? 1 : 0;
        std::this_thread::sleep_for(kSamplePeriod);
    } while (Clock::now() < deadline);
    gaveUp("no holder but " + std::to_string(from) + " in " + msText(timeout) + " (" + std::to_string(unreadable) +
           " samples showed no frame; the program spent " + msText(process_->processorTime() - start) + ")");
    return 0;
}

int DrovaneRun::settle(Millis quiet, Millis timeout) {
    lastWait_.clear();
    const auto deadline = Clock::now() + timeout;
    const Millis start = process_->processorTime();
    int current = 0;
    int changes = 0;
    Millis since{0};
    Millis used{0};
    do {
        // The program's time first: the frame read after it has stayed at
        // least that long.
        used = process_->processorTime();
        const int now = shown();
        if (now != 0 && now != current) {
            current = now;
            since = used;
            ++changes;
        } else if (current != 0 && used - since >= quiet) {
            return current;
        }
        std::this_thread::sleep_for(kSamplePeriod);
    } while (Clock::now() < deadline);
    gaveUp("no holder stayed for " + msText(quiet) + " of the program's time in " + msText(timeout) + ": " +
           std::to_string(changes) + " holders one after another, the program spent " + msText(used - start) +
           (current == 0 ? ", no frame readable"
                         : ", the last, " + std::to_string(current) + ", stayed for " + msText(used - since)));
    return 0;
}

int DrovaneRun::changeWithin(int from, Millis programTime, Millis timeout) {
    lastWait_.clear();
    const auto deadline = Clock::now() + timeout;
    const Millis start = process_->processorTime();
    do {
        const Millis used = process_->processorTime();
        const int now = shown();
        if (now != 0 && now != from) {
            return now;
        }
        if (used - start >= programTime) {
            return 0;
        }
        std::this_thread::sleep_for(kSamplePeriod);
    } while (Clock::now() < deadline);
    gaveUp("the program spent less than " + msText(programTime) + " in " + msText(timeout) + ", with holder " +
           std::to_string(from) + " shown");
    return kProgramHeldUp;
}

int DrovaneRun::settledChangeFrom(int from) { return changeFrom(from) == 0 ? 0 : settle(); }

std::vector<int> DrovaneRun::nextHolders(int from, std::size_t count, Millis timeout) {
    lastWait_.clear();
    const Millis start = process_->processorTime();
    std::vector<int> seen = sampler().nextHolders(from, count, timeout);
    if (seen.size() < count) {
        std::string holders;
        for (const int holder : seen) {
            holders += " " + std::to_string(holder);
        }
        gaveUp(std::to_string(seen.size()) + " of " + std::to_string(count) + " holders after " + std::to_string(from) +
               " in " + msText(timeout) + ":" + holders + " (the program spent " +
               msText(process_->processorTime() - start) + ")");
    }
    return seen;
}

std::vector<Sighting> DrovaneRun::watch(std::size_t count, Millis timeout) { return sampler().watch(count, timeout); }

std::vector<Sighting> DrovaneRun::watchScreen(std::size_t count, Millis timeout) {
    return HolderSampler{[this] { return shownOnScreen(); }, kSamplePeriod}.watch(count, timeout);
}

HolderSampler DrovaneRun::sampler() {
    return {[this] { return shown(); }, kSamplePeriod};
}

bool DrovaneRun::paceAt(int x, int y) {
    // The loop sets its own pace when it starts: a movement while loading is lost.
    if (changeFrom(1) == 0) {
        gaveUp("the loop never started: " + lastWait_);
        return false;
    }
    pointAt(x, y);
    // The new pace starts after the pause under way; a run of quick changes
    // shows it has, so a later stop is not mistaken for that pause.
    if (nextHolders(shown(), 5).size() < 5) {
        gaveUp("no quick run at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + lastWait_);
        return false;
    }
    return true;
}

int DrovaneRun::stopAtFastPace() {
    if (!paceAt(kFastX, kFastY)) {
        return 0;
    }
    tap(XK_slash);
    const int holder = settle();
    if (holder == 0) {
        gaveUp("\"/\" did not stop the run: " + lastWait_);
    }
    return holder;
}

void DrovaneRun::gaveUp(std::string what) { lastWait_ = std::move(what); }

} // namespace drovane::e2e
