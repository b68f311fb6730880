// The fourteen stimulus images as the program carries them: built into the executable at
// compile time, so nothing is opened, decoded or converted at run time and the pages of an
// image are only loaded once it is first shown.
//
// No GUI header here; the rows are laid out so a view over them can be made without a copy.
#pragma once

#include <cstdint>

namespace tintmeter::stimuli {

inline constexpr int kSide = 857;      // pixels across and down
inline constexpr int kRowBytes = 2572; // 857 * 3 bytes + 1 zero padding byte

// The image of stimulus level 0, 5, ..., 60 or 100: kSide rows, top row first, each row kSide
// pixels of blue, green, red, then one zero padding byte. Built into the executable, lives for
// the whole program, never written. nullptr for any other level.
//
// The pointer is not const only because a view that must never copy the rows needs a mutable
// pointer; the bytes may sit in read-only memory, and writing them is an error.
std::uint8_t* embeddedPixels(int stimulusLevel);

} // namespace tintmeter::stimuli
