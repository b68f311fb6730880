#include "stimuli/embedded_set.h"

#include "stimuli/image.h"
#include "stimuli/magenta_mix.h"

#include <cstddef>

// Emitted by the assembler from the blob the build makes: the images of kSetLevels in that
// order, each kSide rows of kRowBytes.
extern "C" std::uint8_t tintmeter_embedded_stimuli[];

namespace tintmeter::stimuli {

static_assert(kRowBytes == rowStride(kSide));

std::uint8_t* embeddedPixels(int stimulusLevel) {
    constexpr std::size_t imageBytes = std::size_t{kRowBytes} * kSide;
    for (std::size_t i = 0; i < kSetLevels.size(); ++i) {
        if (kSetLevels[i] == stimulusLevel) {
            return tintmeter_embedded_stimuli + i * imageBytes;
        }
    }
    return nullptr;
}

} // namespace tintmeter::stimuli
