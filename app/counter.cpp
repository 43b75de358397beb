#include "counter.h"

#include <cmath>
#include <limits>

namespace drovane {

std::int64_t pauseCounts(float k) {
    if (!(k >= 0.0f)) // also refuses NaN
        return 0;
    // Counting in whole numbers: in a double, the + 1 is lost above 2^53.
    if (static_cast<double>(k) >= 0x1p63)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::floor(k)) + 1;
}

} // namespace drovane
