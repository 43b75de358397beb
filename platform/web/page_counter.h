#pragma once

#include "busy_counter.h"
#include "counter.h"

namespace drovane {

// Counts as on the desktop, one microsecond of busy work a count, but in
// slices: between two the worker hears the page, and while the page is out
// of sight it waits there instead of spinning, so a hidden page costs no
// CPU. The program notices nothing: no input reaches it during a count (what
// the page sends waits in the worker's queue for the next event pass), and
// the count goes on where it was once the page is shown again.
class PageCounter : public Counter {
public:
    // 10 ms: a page hidden in a pause stops spinning that soon, and the breaks
    // cost the pace next to nothing.
    static constexpr std::int64_t kSliceCounts = 10'000;

    void count(std::int64_t counts) override;

private:
    BusyCounter spin_;
};

} // namespace drovane
