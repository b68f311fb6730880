// The pseudo-random generator behind the run order: a 32-bit linear congruential generator,
// seeded once per program run. It is an object passed to whoever draws, so a test can start
// it from any seed and replay any sequence.
#pragma once

#include <cstdint>
#include <optional>

namespace tintmeter::experiment {

class Lcg {
public:
    explicit Lcg(std::uint32_t seed = 0) : seed_(seed) {}

    void setSeed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t seed() const { return seed_; }

    // A draw in 0 .. n-1. The seed advances first; the result is the high half of seed * n,
    // which keeps the draw uniform without a modulo's bias toward small values.
    std::uint32_t next(std::uint32_t n);

private:
    std::uint32_t seed_;
};

// The seed a program run starts from: the low 32 bits of the high-resolution counter, or the
// millisecond tick count when that counter could not be read.
std::uint32_t seedFrom(std::optional<std::uint64_t> highResolutionTicks,
                       std::uint64_t milliseconds);

// Reads both clocks of this system and applies seedFrom.
std::uint32_t clockSeed();

} // namespace tintmeter::experiment
