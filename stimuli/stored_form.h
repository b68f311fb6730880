// The stored form of a stimulus image, and the bitmap files the stimulus tool exchanges.
//
// A picture block is how a window description carries a picture: a value-type byte, a length,
// the picture's class name and a 24-bit device-independent bitmap file. The same bitmap file,
// on its own, is what the build reads the reference photograph from and what the tool exports.
#pragma once

#include "stimuli/image.h"
#include "stimuli/result.h"

#include <cstdint>
#include <span>
#include <string_view>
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

// Value-type byte of a block of bytes in a window description, and the class of its picture.
inline constexpr std::uint8_t kBinaryValueType = 10;
inline constexpr std::string_view kPictureClass = "TBitmap";

std::vector<std::uint8_t> writePictureBlock(const ImageView& image, std::int32_t pixelsPerMetre);

// `block` holds exactly one picture block, from its value-type byte to its last pixel row.
Result<Image> readPictureBlock(std::span<const std::uint8_t> block);

} // namespace tintmeter::stimuli
