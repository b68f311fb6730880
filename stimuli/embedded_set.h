// The fourteen stimulus images as the program carries them: built into the executable at
// compile time, so nothing is opened, decoded or converted at run time; the window reads them
// into memory (bringIntoMemory) once its first frame is out, so no presentation waits for them.
//
// No GUI header here; the rows are laid out so a view over them can be made without a copy.
#pragma once

#include "stimuli/set_geometry.h" // kSide, kRowBytes, kImageCount: the set's size

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace tintmeter::stimuli {

// The image of stimulus level 0, 5, ..., 60 or 100: kSide rows, top row first, each row kSide
// pixels of red, green, blue, then one zero padding byte. Built into the executable, lives for
// the whole program, never written. nullptr for any other level.
//
// Red first, unlike a bitmap file's rows: Qt draws that byte order onto a window with a fast
// path of its own, while blue-green-red takes a generic one that costs about three times as
// much at every presentation.
//
// The pointer is not const only because a view that must never copy the rows needs a mutable
// pointer; the bytes may sit in read-only memory, and writing them is an error.
std::uint8_t* embeddedPixels(int stimulusLevel);

// Reads every page of the image of `stimulusLevel` once, so that from here on it is in memory
// and mapped. The executable's pages otherwise come in when first touched, and the first
// presentation of each image would pay for fetching 2.2 MB, from the disk after a cold start:
// several times the cost of every later presentation. Does nothing for a level without image.
void bringIntoMemory(int stimulusLevel);

// Turns rows of kSide pixels, kRowBytes each, from a bitmap's blue-green-red order into the
// embedded red-green-blue order, or back. Padding bytes stay as they are.
inline void swapRedAndBlue(std::span<std::uint8_t> rows) {
    for (std::size_t row = 0; row + kRowBytes <= rows.size(); row += kRowBytes) {
        for (std::size_t pixel = row; pixel < row + std::size_t{kSide} * 3; pixel += 3) {
            std::swap(rows[pixel], rows[pixel + 2]);
        }
    }
}

} // namespace tintmeter::stimuli
