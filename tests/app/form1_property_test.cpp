// A random storm of ticks and handler calls through the main window on the
// stand-in, checked at every step against a model of the program's rules
// written here on its own: the whole animation state after every handler and
// every tick, the state's invariants, the frame shown and the pause counted.
#include "scripted_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace drovane {
namespace {

constexpr long kSteps = 1'000'000;
constexpr int kPositions = 18;
constexpr std::int16_t kEscapeCode = 27;

// The program's state as its rules say it must be.
struct Model {
    float k = 0;
    int l = 0, m = 0, mm = 0, n = 0, m1 = 0, mm1 = 0, n1 = 0, nm = 0, hl = 0;
    float yyy = 0;
    bool ended = false;  // Escape or a double-click
    bool failed = false; // a mouse speed that is no number

    void key(std::int16_t code) {
        switch (code) {
        case kEscapeCode:
            ended = true;
            break;
        case '-':
            n = -1;
            break;
        case '+':
        case ',':
            n = 3;
            break;
        case '/':
            n = -2;
            break;
        case '*':
        case '.':
            n = 2;
            break;
        case ' ':
            hl = 1 - hl;
            break;
        default:
            break;
        }
    }

    void click() {
        if (nm == 0) {
            n1 = n;
            mm1 = mm;
            m1 = m;
        }
        nm = 1 - nm;
        if (nm == 0) {
            n = n1;
            mm = mm1;
            m = m1;
        }
    }

    void move(float x, float y) {
        if (nm == 1) {
            k = 80'000;
            n = y >= yyy ? 2 : -2;
            yyy = y;
            return;
        }
        const float speed = x * 70.0f * y; // single precision, left to right
        if (std::isfinite(speed))
            k = speed;
        else
            failed = true;
    }

    void loaded() {
        n = 1;
        k = 1'000'000;
        hl = 0;
    }

    // A run command moves two frames on the tick it arrives, a step command
    // one (none while running), a run one a tick; returns the frame index.
    int tick() {
        int moved = 0;
        if (n == -1 || n == 3) {
            moved = n == 3 ? 1 : -1;
            m = n == -1 ? 1 : 0;
            mm = n == 3 ? 1 : 0;
            n = 1;
        } else if (n == -2 || n == 2) {
            moved = n == 2 ? 1 - m - mm : -1 + m + mm;
            m = mm = 0;
            n = 0;
        }
        moved += m == 1 ? -1 : n;
        l = ((l + moved) % kPositions + kPositions) % kPositions;
        return l + kPositions * hl;
    }

    // floor(k) + 1 counts from 0; none below 0; a count no run outlives is cut
    // to the largest the counter takes.
    std::int64_t pauseCounts() const {
        if (k < 0)
            return 0;
        if (static_cast<double>(k) >= 0x1p63)
            return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(std::floor(static_cast<double>(k))) + 1;
    }
};

std::string differences(const AnimationState& s, const Model& model) {
    std::ostringstream out;
    const auto compare = [&out](const char* name, auto program, auto expected) {
        if (program != expected)
            out << " " << name << " is " << program << ", expected " << expected << ";";
    };
    compare("k", s.k, model.k);
    compare("l", s.l, model.l);
    compare("m", s.m, model.m);
    compare("mm", s.mm, model.mm);
    compare("n", s.n, model.n);
    compare("m1", s.m1, model.m1);
    compare("mm1", s.mm1, model.mm1);
    compare("n1", s.n1, model.n1);
    compare("nm", s.nm, model.nm);
    compare("yyy", s.yyy, model.yyy);
    compare("hl", s.hl, model.hl);
    return out.str();
}

// What holds after every tick, whatever the input was.
std::string brokenInvariant(const AnimationState& s) {
    if (s.l < 0 || s.l >= kPositions)
        return "l outside 0..17";
    if (s.hl != 0 && s.hl != 1)
        return "hl neither 0 nor 1";
    if ((s.m != 0 && s.m != 1) || (s.mm != 0 && s.mm != 1) || (s.m == 1 && s.mm == 1))
        return "m and mm not flags of which at most one is set";
    if (s.n != 0 && s.n != 1)
        return "n neither 0 nor 1 after a tick";
    return {};
}

struct Action {
    enum Kind { Tick, Key, Click, DoubleClick, Move } kind = Tick;
    std::int16_t code = 0;
    float x = 0, y = 0;

    std::string describe() const {
        std::ostringstream out;
        switch (kind) {
        case Tick:
            out << "tick";
            break;
        case Key:
            out << "key " << code;
            break;
        case Click:
            out << "click";
            break;
        case DoubleClick:
            out << "double-click";
            break;
        case Move:
            out << "move " << x << ", " << y;
            break;
        }
        return out.str();
    }
};

struct Mismatch {
    std::string what;
};

// Drives the main window with random input in every event pass, and starts it
// again when it ends.
class Storm {
public:
    explicit Storm(std::uint64_t seed) : random_(seed) {
        run_.window.recording = false;
        run_.window.everyPass = [this](Form1& form) { pass(form); };
    }

    // Empty when every step followed the rules.
    std::string run() {
        while (steps_ < kSteps) {
            startAgain();
            try {
                run_.window.activate(run_.form, std::numeric_limits<int>::max());
            } catch (const ScriptFinished&) {
            } catch (const ProgramEnded&) {
                if (!model_.ended || run_.window.log != std::vector<std::string>{"clear", "end"})
                    return report("the program ended, but not as it should");
                ++ends_;
            } catch (const ProgramFailed& failure) {
                if (!model_.failed)
                    return report("the program failed: " + failure.what);
                ++failures_;
            } catch (const Mismatch& mismatch) {
                return report(mismatch.what);
            }
        }
        return {};
    }

    long steps() const { return steps_; }
    int ends() const { return ends_; }
    int failures() const { return failures_; }

private:
    void startAgain() {
        run_.form.state = AnimationState{};
        run_.form.pic = {};
        run_.window.log.clear();
        model_ = Model{};
        passes_ = 0;
    }

    void pass(Form1& form) {
        ++passes_;
        if (passes_ > kLoadingPasses) {
            if (passes_ == kLoadingPasses + 1)
                model_.loaded();
            const int index = model_.tick();
            step({});
            check(form, brokenInvariant(form.state));
            if (run_.window.lastShown != index + 1)
                throw Mismatch{"showed holder " + std::to_string(run_.window.lastShown) + ", expected " +
                               std::to_string(index + 1)};
            if (run_.window.lastCount != model_.pauseCounts())
                throw Mismatch{"counted " + std::to_string(run_.window.lastCount) + ", expected " +
                               std::to_string(model_.pauseCounts())};
        } else if (run_.window.lastShown != 1) {
            throw Mismatch{"while loading, the first frame is not the one shown"};
        }
        if (steps_ >= kSteps)
            throw ScriptFinished{};
        const int calls = handlerCalls();
        for (int i = 0; i < calls; ++i)
            callHandler(form);
    }

    void callHandler(Form1& form) {
        const Action action = randomAction();
        step(action);
        switch (action.kind) {
        case Action::Key:
            model_.key(action.code);
            form.Picture1_KeyPress(action.code);
            break;
        case Action::Click:
            model_.click();
            form.Picture1_Click();
            break;
        case Action::DoubleClick: // a double-click delivers a click first
            model_.click();
            model_.ended = true;
            form.Picture1_Click();
            form.Picture1_DblClick();
            break;
        case Action::Move:
            model_.move(action.x, action.y);
            form.Picture1_MouseMove(0, 0, action.x, action.y);
            break;
        case Action::Tick:
            break;
        }
        if (model_.ended || model_.failed)
            throw Mismatch{"the program went on"};
        check(form, {});
    }

    void step(const Action& action) {
        ++steps_;
        recent_[static_cast<std::size_t>(steps_) % recent_.size()] = action;
    }

    void check(const Form1& form, const std::string& broken) {
        if (!broken.empty())
            throw Mismatch{broken};
        if (const std::string wrong = differences(form.state, model_); !wrong.empty())
            throw Mismatch{"state differs:" + wrong};
    }

    int handlerCalls() {
        const int roll = percent();
        return roll < 40 ? 0 : roll < 75 ? 1 : std::uniform_int_distribution(2, 4)(random_);
    }

    Action randomAction() {
        if (std::uniform_int_distribution(1, 20'000)(random_) == 1)
            return {Action::Key, kEscapeCode};
        if (std::uniform_int_distribution(1, 20'000)(random_) == 1)
            return {Action::DoubleClick};
        const int roll = percent();
        if (roll < 40) {
            static constexpr std::array<char, 11> kTyped{'-', '+', ',', '/', '*', '.', ' ', '=', '_', 'a', '0'};
            if (percent() < 60)
                return {Action::Key, kTyped[std::uniform_int_distribution<std::size_t>(0, kTyped.size() - 1)(random_)]};
            return {Action::Key, static_cast<std::int16_t>(std::uniform_int_distribution(-32768, 32767)(random_))};
        }
        if (roll < 55)
            return {Action::Click};
        const int where = percent();
        if (where < 1)
            lastY_ = extremeFloat();
        else if (where >= 10) // else sideways
            lastY_ = std::uniform_real_distribution(-1.0f, 31.0f)(random_);
        const float x = where < 1 ? extremeFloat() : std::uniform_real_distribution(-1.0f, 16.0f)(random_);
        return {Action::Move, 0, x, lastY_};
    }

    float extremeFloat() {
        static constexpr std::array<float, 10> kEdges{0.0f,
                                                      -0.0f,
                                                      std::numeric_limits<float>::denorm_min(),
                                                      std::numeric_limits<float>::min(),
                                                      std::numeric_limits<float>::max(),
                                                      std::numeric_limits<float>::lowest(),
                                                      1e19f,
                                                      -1e19f,
                                                      0x1p63f,
                                                      16'777'217.0f};
        if (percent() < 50)
            return kEdges[std::uniform_int_distribution<std::size_t>(0, kEdges.size() - 1)(random_)];
        for (;;) {
            // Copied, not std::bit_cast: the web build's C++ library lacks it.
            const auto bits = static_cast<std::uint32_t>(random_());
            float any;
            std::memcpy(&any, &bits, sizeof any);
            if (std::isfinite(any))
                return any;
        }
    }

    int percent() { return std::uniform_int_distribution(0, 99)(random_); }

    std::string report(const std::string& what) const {
        std::ostringstream out;
        out << "step " << steps_ << ": " << what << "\nthe last steps, oldest first:";
        const auto kept = static_cast<long>(recent_.size());
        for (long step = std::max(1L, steps_ - kept + 1); step <= steps_; ++step)
            out << "\n  " << recent_[static_cast<std::size_t>(step % kept)].describe();
        return out.str();
    }

    std::mt19937_64 random_;
    ScriptedRun run_;
    Model model_;
    int passes_ = 0;
    float lastY_ = 0;
    long steps_ = 0;
    int ends_ = 0;
    int failures_ = 0;
    std::array<Action, 16> recent_{};
};

std::uint64_t stormSeed() {
    if (const char* chosen = std::getenv("DROVANE_PROPERTY_SEED"))
        return std::strtoull(chosen, nullptr, 10);
    return std::random_device{}();
}

TEST(Form1Property, AMillionRandomTicksAndHandlerCallsFollowTheRules) {
    const std::uint64_t seed = stormSeed();
    Storm storm(seed);
    const std::string wrong = storm.run();
    ASSERT_EQ(wrong, "") << "seed " << seed << ": rerun with DROVANE_PROPERTY_SEED=" << seed;
    EXPECT_GE(storm.steps(), kSteps);
    EXPECT_GT(storm.ends(), 0) << "seed " << seed << ": no run ended by Escape or a double-click";
    EXPECT_GT(storm.failures(), 0) << "seed " << seed << ": no mouse speed overflowed";
}

} // namespace
} // namespace drovane
