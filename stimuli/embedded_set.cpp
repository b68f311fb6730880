#include "stimuli/embedded_set.h"

#include "stimuli/image.h"
#include "stimuli/magenta_mix.h"

#include <cstddef>

// Emitted by the assembler from the blob the build makes: the images of kSetLevels in that
// order, each kSide rows of kRowBytes.
extern "C" std::uint8_t tintmeter_embedded_stimuli[];

namespace tintmeter::stimuli {

static_assert(kRowBytes == rowStride(kSide));
static_assert(kImageCount == kSetLevels.size());

namespace {

constexpr std::size_t kImageBytes = std::size_t{kRowBytes} * kSide;

} // namespace

std::uint8_t* embeddedPixels(int stimulusLevel) {
    for (std::size_t i = 0; i < kSetLevels.size(); ++i) {
        if (kSetLevels[i] == stimulusLevel) {
            return tintmeter_embedded_stimuli + i * kImageBytes;
        }
    }
    return nullptr;
}

void bringIntoMemory(int stimulusLevel) {
    const std::uint8_t* pixels = embeddedPixels(stimulusLevel);
    if (pixels == nullptr) {
        return;
    }
    // A read of every page, rather than asking the kernel to map the range (madvise): on a
    // virtual machine a mapped page can still cost a trap at its first read, so only reading
    // makes every later presentation as cheap as the rest. 4096 bytes is the smallest page of
    // the systems this is built for; with larger pages some reads find their page already read.
    constexpr std::size_t kPageBytes = 4096;
    const auto* bytes = static_cast<const volatile std::uint8_t*>(pixels);
    for (std::size_t offset = 0; offset < kImageBytes; offset += kPageBytes) {
        static_cast<void>(bytes[offset]);
    }
    static_cast<void>(bytes[kImageBytes - 1]);
}

} // namespace tintmeter::stimuli
