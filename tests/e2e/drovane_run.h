#pragma once

// The real program on its own Xvfb, seen through its window's pixels.
// Xlib stays out of this header: its macros clash with GoogleTest.

#include "e2e_clock.h"
#include "surroundings.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drovane::e2e {

using namespace std::chrono_literals;

class XvfbServer;
class XSession;
class ChildProcess;
class WindowManager;
class FrameRecorder;
enum class WindowManagerKind;

using WindowId = unsigned long;
using KeySymbol = unsigned long;

inline const std::string kCaption = "Drovane  SpaceBar+-/*mouse,. ESC";
inline constexpr int kClientWidth = 253;
inline constexpr int kClientHeight = 282;
// Long enough to mean "it hangs", never a pace requirement.
inline constexpr Millis kPatience{30000};
// How much processor time the program must spend with a frame unchanged for
// it to count as stopped: many ticks at a fast pace, five in scrub mode.
// Counted in the program's own time, a machine too busy to run it cannot
// pass for a stop.
inline constexpr Millis kQuiet{400};
// The pause the program starts with, a frame a second, spent spinning.
inline constexpr Millis kDefaultPause{1000};
// More than this, and a frame was on the screen for most of its pause.
inline constexpr Millis kHalfADefaultPause = kDefaultPause / 2;
// What DrovaneRun::changeWithin gives when the machine did not let the
// program run long enough to tell.
inline constexpr int kProgramHeldUp = -1;

// A pointer spot where the pace is about 70 µs: the loop runs flat out.
inline constexpr int kFastX = 17;
inline constexpr int kFastY = 26;

// The holder whose frame these pixels are (as XSession::pixels gives them
// for the frame's area); 0 if none.
int holderShowing(const std::string& pixels);

// The holder `positions` further on in the same set, wrapping within it.
int stepped(int holder, int positions);
// The holder at the same position in the other set.
int otherSet(int holder);

// One holder seen in consecutive samples (unreadable samples skipped, and
// counted: those that showed no frame after it, before the next holder).
struct Sighting {
    int holder = 0;
    int samples = 0;
    Clock::time_point first; // when the first sample that showed it had been read
    int unreadable = 0;
    Clock::time_point before; // when the readable sample before the first began, or the watch
    Clock::time_point last;   // when the last sample that showed it began
};

// Sightings of a watch that were on the screen less than `least`, and those
// whose samples came too far apart to tell, each as "holder N (from A to B
// ms)". A sighting was up at least from its first sample to its last, at
// most from the sample before it to the first of the next one; the first
// and the last sightings, whose start and end the watch may have missed,
// are left out.
struct BriefSightings {
    std::string shorter;
    std::string untold;
};
BriefSightings briefSightings(const std::vector<Sighting>& seen, Millis least);

// The holder on screen, sampled every `period`: how a run follows its frames.
struct HolderSampler {
    std::function<int()> shown; // the holder now; 0 when the picture is no frame
    Millis period;

    // The next `count` different holders after `from`, in order (fewer on timeout).
    std::vector<int> nextHolders(int from, std::size_t count, Millis timeout) const;
    // Consecutive sightings until `count` different holders were seen.
    std::vector<Sighting> watch(std::size_t count, Millis timeout) const;
};

// Whether a run also records each frame the program sends to the server
// (FrameRecorder, whose display the program then uses), on a server without
// MIT-SHM.
enum class FrameRecording { Off, On };

struct WindowFacts {
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// WM_NORMAL_HINTS sizes; nothing where the flag is not set.
struct SizeHints {
    std::optional<std::pair<int, int>> min;
    std::optional<std::pair<int, int>> max;
};

// How a run of the program that shows no window ended.
struct RunWithoutWindow {
    std::optional<int> status; // nothing: still running after the patience ran out
    std::string standardError;
};

// Runs the program on `display` with no server of the harness, capturing its
// standard error.
RunWithoutWindow runWithoutWindow(const std::string& display, Surroundings surroundings);
// A display name no server answers on.
std::string displayWithNoServer();

class DrovaneRun {
public:
    // Starts a server, parks the pointer away from the window, starts the
    // program and waits for its window. Throws when any of that fails.
    DrovaneRun();
    explicit DrovaneRun(const Surroundings& surroundings);
    // The same under a window manager, which starts before the program.
    explicit DrovaneRun(WindowManagerKind windowManager);
    explicit DrovaneRun(FrameRecording recording);
    DrovaneRun(WindowManagerKind windowManager, FrameRecording recording, const Surroundings& surroundings = {});
    ~DrovaneRun();
    DrovaneRun(const DrovaneRun&) = delete;
    DrovaneRun& operator=(const DrovaneRun&) = delete;

    WindowId window() const { return window_; }

    // --- the window as the server sees it
    std::vector<WindowId> topLevelsWithCaption() const;
    std::optional<WindowFacts> facts() const;
    std::optional<SizeHints> sizeHints() const;
    std::optional<std::vector<unsigned long>> property32(const char* name) const;
    // WM_CLASS as instance and class name.
    std::optional<std::pair<std::string, std::string>> windowClass() const;
    unsigned long atom(const char* name) const;
    bool windowGone(Millis timeout = kPatience) const;
    // True once the keyboard goes to the window: a key typed earlier is the root window's.
    bool hasFocus(Millis timeout = kPatience) const;

    // --- the frame on screen
    // The holder shown now; 0 when the picture is no frame (mid-repaint, gone).
    int shown();
    // The first readable holder other than `from`; 0 if none came in time.
    int changeFrom(int from, Millis timeout = kPatience);
    // The holder once it stayed unchanged while the program spent `quiet` of
    // processor time; 0 if it never did.
    int settle(Millis quiet = kQuiet, Millis timeout = kPatience);
    // The first holder other than `from` shown while the program spends
    // `programTime` of processor time: 0 if none was, kProgramHeldUp if the
    // program did not get that much time before `timeout`.
    int changeWithin(int from, Millis programTime = kQuiet, Millis timeout = kPatience);
    // The holder a change from `from` settles on; 0 if none.
    int settledChangeFrom(int from);
    // The next `count` different holders after `from`, in order (fewer on timeout).
    std::vector<int> nextHolders(int from, std::size_t count, Millis timeout = kPatience);
    // What the last of these waits (or paceAt, stopAtFastPace) saw if it gave
    // up; empty if it did not. For a failure to say.
    const std::string& lastWait() const { return lastWait_; }
    // Consecutive sightings until `count` different holders were seen.
    std::vector<Sighting> watch(std::size_t count, Millis timeout);
    // The holder the screen shows where the window is: what a compositing
    // window manager draws of it, which may lag behind its own pixels.
    int shownOnScreen();
    // Consecutive sightings on the screen, as watch() takes them from the window.
    std::vector<Sighting> watchScreen(std::size_t count, Millis timeout);

    // --- the frames sent, with FrameRecording::On; a frame on the screen has
    // always been recorded
    // How many different holders were sent so far, one after another.
    std::size_t recordedCount() const;
    // The holders sent from index `from` on, once `count` of them were (fewer on timeout).
    std::vector<int> recordedHolders(std::size_t from, std::size_t count, Millis timeout = kPatience) const;
    // Requests the recorder could not read: then it may miss frames.
    std::size_t unreadableRequests() const;

    // --- input
    void tap(KeySymbol keysym);
    void pointAt(int x, int y);
    void click();
    void doubleClick();
    void requestClose();
    // What a user does to close a window: Alt+F4, and a task bar's Close.
    void pressCloseShortcut();
    void closeFromTaskBar();
    // Once the loop runs, the pointer to window (x, y), then waits for five
    // quick changes: true when the pace there is fast.
    bool paceAt(int x, int y);
    // Pointer to the fast spot, then "/": stopped at a fast pace. Returns the
    // holder it stopped on (0 if it did not stop).
    int stopAtFastPace();

    // --- out of sight: what a task bar or pager asks of the window manager
    void minimise();
    // Brings the window up again, restoring it when it is minimised.
    void activate();
    void showWorkspace(int workspace);
    // True once the window is viewable, or once it is not (`viewable` false:
    // unmapped, minimised or on another workspace); false if it did not come
    // to that within `timeout`.
    bool becomesViewable(bool viewable, Millis timeout = kPatience) const;

    // --- the process
    // The processor time the program has spent so far.
    Millis programTime() const;
    // Exit status, or nothing while it still runs after `timeout`.
    std::optional<int> exitStatus(Millis timeout = kPatience);
    // Standard error, when the surroundings capture it; read once it ended.
    std::string standardError() const;
    // Ends the X server under the program. Only the process is left to ask.
    void killServer();

private:
    DrovaneRun(const Surroundings& surroundings, const WindowManagerKind* windowManager,
               FrameRecording recording = FrameRecording::Off);
    HolderSampler sampler();
    void gaveUp(std::string what);

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<FrameRecorder> recorder_;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;
    std::string lastWait_;
};

} // namespace drovane::e2e
