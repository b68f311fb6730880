/*
 * Turns a level index, counted from 1, into its picture's holder through a bounds-checked table
 * lookup; an index outside the table yields nothing.
 */
#include "experiment/levels.h"

namespace tintmeter::experiment {

namespace {

const Level* find(std::int32_t index) {
    if (index < 1 || index > kLevelCount) {
        return nullptr;
    }
    return &kLevels[static_cast<std::size_t>(index - 1)];
}

} // namespace

std::optional<Holder> imageHolder(std::int32_t index) {
    if (const Level* level = find(index)) {
        return Holder{level->stimulusLevel};
    }
    return std::nullopt;
}

} // namespace tintmeter::experiment
