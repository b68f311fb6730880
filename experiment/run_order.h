// The run order: which level index is shown at each of the thirteen presentations of a run.
#pragma once

#include "experiment/levels.h"
#include "experiment/random.h"

#include <array>
#include <cstdint>

namespace tintmeter::experiment {

// Thirteen signed 32-bit slots numbered 1 to 13, as the presentations they stand for.
class RunOrder {
public:
    static constexpr std::int32_t kUnfilled = -1; // only seen while a draw is under way

    // Slot numbers outside 1..13 are a programming error; they are clamped rather than
    // allowed to touch memory outside the table.
    std::int32_t& operator[](std::int32_t slot) { return slots_[position(slot)]; }
    std::int32_t operator[](std::int32_t slot) const { return slots_[position(slot)]; }

    // True when the slots hold every level index 1..13 exactly once.
    bool isPermutation() const;

    bool operator==(const RunOrder&) const = default;

private:
    static std::size_t position(std::int32_t slot);

    std::array<std::int32_t, kLevelCount> slots_{}; // zero until the first draw
};

// Fills `order` with a fresh random permutation by rejection: every slot takes the first
// candidate that none of the slots holds yet, and a rejected candidate still costs its draw.
// Returns the number of draws it took.
int drawOrder(RunOrder& order, Lcg& random);

} // namespace tintmeter::experiment
