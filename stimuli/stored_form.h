// The stored form of a stimulus image: a 24-bit device-independent bitmap file. It is what the
// build reads the reference photograph from and what the stimulus tool exports and checks.
#pragma once

#include "stimuli/image.h"
#include "stimuli/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tintmeter::stimuli {

// The reference image records a resolution, the test images none; it never changes what is
// shown.
inline constexpr std::int32_t kReferencePixelsPerMetre = 2834;
inline constexpr std::int32_t kTestPixelsPerMetre = 0;

// A bitmap file as the stored form has it: the 40-byte information header, no colour table,
// uncompressed 24-bit rows stored bottom row first.
std::vector<std::uint8_t> writeBitmapFile(const ImageView& image, std::int32_t pixelsPerMetre);

// Takes any uncompressed 24-bit bitmap file, bottom-up or top-down, so that an experimenter's
// photograph from a common image editor is accepted; anything else is an error saying why.
Result<Image> readBitmapFile(std::span<const std::uint8_t> file);

} // namespace tintmeter::stimuli
