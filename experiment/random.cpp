/*
 * Produces bounded draws from a 32-bit seed and derives a starting seed from the system clocks.
 * The same seed replays the same draws.
 */
#include "experiment/random.h"

#include <chrono>
#include <ctime>

namespace tintmeter::experiment {

std::uint32_t Lcg::next(std::uint32_t n) {
    seed_ = seed_ * 134775813u + 1u; // wraps modulo 2^32 by unsigned arithmetic
    // Widening to 64 bits keeps the whole product, whose high half is below n: a seed of
    // 0x80000000 with n = 13 gives 6.
    return static_cast<std::uint32_t>((std::uint64_t{seed_} * n) >> 32);
}

std::uint32_t seedFrom(std::optional<std::uint64_t> highResolutionTicks,
                       std::uint64_t milliseconds) {
    // Only an empty reading falls back to milliseconds; a tick count of 0 is used as it is.
    return static_cast<std::uint32_t>(highResolutionTicks.value_or(milliseconds));
}

namespace {

std::optional<std::uint64_t> readHighResolutionCounter() {
#if defined(CLOCK_MONOTONIC)
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(now.tv_nsec);
#else
    using namespace std::chrono;
    return static_cast<std::uint64_t>(high_resolution_clock::now().time_since_epoch().count());
#endif
}

std::uint64_t readMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::uint32_t clockSeed() { return seedFrom(readHighResolutionCounter(), readMilliseconds()); }

} // namespace tintmeter::experiment
