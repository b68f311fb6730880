// What each pixel of the reference photograph shows, as reference_mask.bmp stores it: the value
// of its red byte. The scene script that remakes the picture (scene.py beside this file) writes
// the same numbers; change both together, or the figure tests read the wrong pixels as fruit.
#pragma once

#include <cstdint>

namespace tintmeter::reference {

enum class Surface : std::uint8_t { Nothing, Ground, Board, Dish, Skin, Seed, Calyx, Stem, Flesh };

} // namespace tintmeter::reference
