#include "stimuli/magenta_mix.h"

#include <algorithm>
#include <cmath>

namespace tintmeter::stimuli {

namespace {

// The largest 8-bit code that decodes on the straight segment: 10 / 255 = 0.0392 is at most
// 0.04045, 11 / 255 = 0.0431 is not.
constexpr int kLastStraightCode = 10;

// Where the exact result is a half, the stored images follow no single rounding rule: eight of
// these fifteen went up and seven down. Halves only arise in green for codes 1 to 10.
struct Half {
    int level;
    int value;
    std::uint8_t stored;
};
constexpr std::array<Half, 15> kHalves{{
    {5, 10, 0},
    {10, 5, 0},
    {15, 10, 2},
    {25, 2, 1},
    {25, 6, 2},
    {25, 10, 2},
    {30, 5, 2},
    {35, 10, 4},
    {45, 10, 4},
    {50, 1, 1},
    {50, 3, 2},
    {50, 5, 2},
    {50, 7, 4},
    {50, 9, 4},
    {55, 10, 5},
}};

// `magenta` is the channel's linear value in pure magenta: 1 for red and blue, 0 for green.
std::uint8_t mixChannel(int level, int value, double magenta) {
    // With no magenta entering (green, or the reference itself) a code up to 10 stays on the
    // straight segments of both transfer steps: its decoded value is at most 0.0030353, below
    // the encoder's 0.0031308. The result is then exactly level * value / 100, so it is taken in
    // integers: a half must be recognised as a half, not rounded wherever floating point lands.
    if (value <= kLastStraightCode && (magenta == 0.0 || level == kReferenceLevel)) {
        const int hundredths = level * value;
        if (hundredths % 100 == 50) {
            for (const Half& half : kHalves) {
                if (half.level == level && half.value == value) {
                    return half.stored;
                }
            }
        }
        // Rounds the remaining halves up; no level of the set has any left.
        return static_cast<std::uint8_t>((hundredths + 50) / 100);
    }
    const double weight = level / 100.0;
    const double linear = weight * decodeSrgb(value / 255.0) + (1.0 - weight) * magenta;
    const long stored = std::lround(255.0 * encodeSrgb(linear));
    return static_cast<std::uint8_t>(std::clamp(stored, 0L, 255L));
}

} // namespace

bool isSetLevel(int stimulusLevel) {
    return std::find(kSetLevels.begin(), kSetLevels.end(), stimulusLevel) != kSetLevels.end();
}

std::optional<MixCurves> mixCurves(int stimulusLevel) {
    if (!isSetLevel(stimulusLevel)) {
        return std::nullopt;
    }
    MixCurves curves{};
    for (int value = 0; value < 256; ++value) {
        const auto i = static_cast<std::size_t>(value);
        curves.green[i] = mixChannel(stimulusLevel, value, 0.0);
        curves.redBlue[i] = mixChannel(stimulusLevel, value, 1.0);
    }
    return curves;
}

Image applyMix(const ImageView& reference, const MixCurves& curves) {
    Image mixed(reference.width, reference.height);
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const Rgb in = reference.pixel(x, y);
            mixed.setPixel(
                x, y, {curves.redBlue[in.red], curves.green[in.green], curves.redBlue[in.blue]});
        }
    }
    return mixed;
}

} // namespace tintmeter::stimuli
