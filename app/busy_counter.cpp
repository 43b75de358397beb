#include "busy_counter.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

namespace drovane {
namespace {

// Tells the processor this is a spin-wait, so the core's other hardware
// thread gets its share and the loop leaves less of a pipeline to drain. It
// neither sleeps nor yields: the count stays busy.
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__) || (defined(__arm__) && defined(__ARM_ARCH) && __ARM_ARCH >= 7)
    __asm__ __volatile__("yield"); // the processor hint, not the scheduler's yield
#elif defined(__riscv)
    __asm__ __volatile__(".insn i 0x0F, 0, x0, x0, 0x010"); // pause (Zihintpause), a no-op where absent
#elif defined(__powerpc__) || defined(__powerpc64__)
    __asm__ __volatile__("or 27,27,27"); // low thread priority hint
#endif
}

} // namespace

void BusyCounter::count(std::int64_t counts) {
    using Clock = std::chrono::steady_clock;
    // Spin in chunks so that no duration overflows the clock's nanoseconds.
    constexpr std::int64_t kChunk = 1'000'000'000'000; // about eleven days
    while (counts > 0) {
        const std::int64_t chunk = std::min(counts, kChunk);
        const Clock::time_point end = Clock::now() + std::chrono::microseconds(chunk);
        while (Clock::now() < end)
            spinPause();
        counts -= chunk;
    }
}

} // namespace drovane
