// Hash-based noise of our own: the same bytes on every run and every library, which no
// standard random distribution promises.
#pragma once

#include <cstdint>

namespace tintmeter::render {

std::uint32_t hash(std::uint32_t v);
std::uint32_t hash(std::int32_t a, std::int32_t b, std::uint32_t seed);
// Uniform in [0, 1) from a hash.
float unit(std::uint32_t h);

// Smooth value noise in [-1, 1], and its fractal sum over `octaves` octaves.
float noise2(float x, float y, std::uint32_t seed);
float noise3(float x, float y, float z, std::uint32_t seed);
float fbm2(float x, float y, int octaves, std::uint32_t seed);
float fbm3(float x, float y, float z, int octaves, std::uint32_t seed);

} // namespace tintmeter::render
