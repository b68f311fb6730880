// The magenta mix: how every test image follows from the reference image. A test image of
// stimulus level L is the reference mixed in linear light with L % of itself and the rest pure
// magenta, channel by channel, so each level comes down to two 256-entry curves.
#pragma once

#include "experiment/levels.h"
#include "stimuli/image.h"
#include "stimuli/srgb.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tintmeter::stimuli {

// The thirteen test levels of the experiment's level table, then the reference image's level;
// the set holds one image each. The table is the experiment's: the set only reads its levels.
inline constexpr std::array<int, experiment::kLevelCount> kTestLevels = [] {
    std::array<int, experiment::kLevelCount> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = experiment::kLevels[i].stimulusLevel;
    }
    return levels;
}();
inline constexpr int kReferenceLevel = experiment::kReferenceHolder.stimulusLevel;
inline constexpr std::array<int, kTestLevels.size() + 1> kSetLevels = [] {
    std::array<int, kTestLevels.size() + 1> levels{};
    // std::copy, not std::ranges::copy: the browser build's libc++ 13 lacks the latter.
    std::copy(kTestLevels.begin(), kTestLevels.end(), levels.begin());
    levels.back() = kReferenceLevel;
    return levels;
}();

bool isSetLevel(int stimulusLevel);

// For each 8-bit reference value, the 8-bit value the mix stores. Red and blue share a curve
// because magenta is full in both; green has its own, magenta having none.
struct MixCurves {
    std::array<std::uint8_t, 256> green;
    std::array<std::uint8_t, 256> redBlue;
};

// Defined for the fourteen levels of the set only: the rounding of exact halves is pinned down
// for those, and no other level has a use.
std::optional<MixCurves> mixCurves(int stimulusLevel);

// The reference under the magenta mix, same size; padding bytes come out zero.
Image applyMix(const ImageView& reference, const MixCurves& curves);

} // namespace tintmeter::stimuli
