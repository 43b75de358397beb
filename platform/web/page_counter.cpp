#include "page_counter.h"

#include "page_bridge.h"

namespace drovane {

void PageCounter::count(std::int64_t counts) {
    while (counts > kSliceCounts) {
        spin_.count(kSliceCounts);
        counts -= kSliceCounts;
        drovane_page_break();
    }
    spin_.count(counts);
}

} // namespace drovane
