/*
 * Turns lattice coordinates and a seed into repeatable pseudo-random values and blends them into
 * smooth noise. The hash functions mix integers, unit scales a hash to a float, and noise2
 * interpolates between the four corners of the cell holding the point. noise3 blends two such
 * layers, and the fbm functions sum octaves of halving strength. No state is kept, so equal
 * arguments give equal values from any thread.
 */
#include "render/noise.h"

#include <cmath>

namespace tintmeter::render {

std::uint32_t hash(std::uint32_t v) {
    // A well-mixing integer finaliser; every bit of the input reaches every bit of the output.
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

std::uint32_t hash(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    // The seed joins b and is hashed before a comes in, so swapping a and b gives another value.
    return hash(static_cast<std::uint32_t>(a) * 0x9e3779b1U ^
                hash(static_cast<std::uint32_t>(b) + 0x632be5abU * seed));
}

// The shift leaves 24 bits, which a float holds exactly, so the largest result is
// 16777215/16777216; rounding all 32 bits could give 1.
float unit(std::uint32_t h) {
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

namespace {

float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return unit(hash(x, y, seed)) * 2.0f - 1.0f;
}

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float noise2(float x, float y, std::uint32_t seed) {
    // Floor, not truncation, keeps cells even across zero: x = -0.25 falls in cell -1 at position
    // 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float noise3(float x, float y, float z, std::uint32_t seed) {
    const float fz = std::floor(z);
    const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(fz));
    const float tz = fade(z - fz);
    const float lower = noise2(x, y, hash(seed + iz * 0x27d4eb2dU));
    const float upper = noise2(x, y, hash(seed + (iz + 1) * 0x27d4eb2dU));
    return lower + (upper - lower) * tz;
}

float fbm2(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise2(x, y, seed + static_cast<std::uint32_t>(i));
        // Rotating each octave hides the lattice's axis-aligned streaks.
        const float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
        x = nx + 17.3f;
        y = ny - 9.1f;
        amplitude *= 0.5f;
    }
    return sum;
}

float fbm3(float x, float y, float z, int octaves, std::uint32_t seed) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise3(x, y, z, seed + static_cast<std::uint32_t>(i));
        // A factor that is not whole keeps the octaves' lattice planes from lining up.
        x = 2.03f * x + 5.1f;
        y = 2.03f * y - 3.7f;
        z = 2.03f * z + 1.3f;
        amplitude *= 0.5f;
    }
    return sum;
}

} // namespace tintmeter::render
