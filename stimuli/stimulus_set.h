// What a stimulus image set for the program must be: fourteen images of kSide x kSide, one for
// each level of kSetLevels, every test image the reference under the magenta mix at its level.
// The program trusts its embedded set; these rules are kept by the build and the stimulus tool.
#pragma once

#include "stimuli/embedded_set.h"
#include "stimuli/image.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintmeter::stimuli {

inline constexpr std::size_t kSetSize = kSetLevels.size();

// "Image05", "Image100": the holder that carries the level's picture.
std::string holderName(int stimulusLevel);
// The holder's name with ".bmp", as the tool reads and writes the set.
std::string fileName(int stimulusLevel);
// The resolution recorded in the level's bitmap file.
std::int32_t pixelsPerMetre(int stimulusLevel);

// The whole set, in the order of kSetLevels, the reference last.
Result<std::vector<Image>> makeSet(const ImageView& reference);

// Where two images of one size first differ, top row first, and how many pixels differ.
struct Difference {
    int x = 0;
    int y = 0;
    Rgb actual;
    Rgb expected;
    std::size_t differing = 0;
};
std::optional<Difference> firstDifference(const ImageView& actual, const ImageView& expected);

struct Violation {
    int stimulusLevel;
    std::string message;
};

// `byLevel` follows kSetLevels; nullptr stands for an image the caller could not read, which it
// reports itself. A test image is compared with the mix only when the reference is usable.
std::vector<Violation> checkSet(const std::array<const Image*, kSetSize>& byLevel);

struct Figures {
    double meanRed = 0;
    double meanGreen = 0;
    double meanBlue = 0;
    double greenAbovePercent = 0;   // green above both red and blue
    double greenAtLeastPercent = 0; // green at least as large as both
    double whitePercent = 0;        // (255, 255, 255)
    int whiteRowsAtBottom = 0;      // rows of pure white counted up from the bottom
};
Figures measure(const ImageView& image);

} // namespace tintmeter::stimuli
