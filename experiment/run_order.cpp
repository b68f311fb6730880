#include "experiment/run_order.h"

#include <algorithm>

namespace tintmeter::experiment {

std::size_t RunOrder::position(std::int32_t slot) {
    return static_cast<std::size_t>(std::clamp(slot, 1, kLevelCount) - 1);
}

bool RunOrder::isPermutation() const {
    std::array<bool, kLevelCount + 1> seen{};
    for (std::int32_t index : slots_) {
        if (index < 1 || index > kLevelCount || seen[static_cast<std::size_t>(index)]) {
            return false;
        }
        seen[static_cast<std::size_t>(index)] = true;
    }
    return true;
}

int drawOrder(RunOrder& order, Lcg& random) {
    for (std::int32_t i = 1; i <= kLevelCount; ++i) {
        order[i] = RunOrder::kUnfilled;
    }
    int draws = 0;
    for (std::int32_t i = 1; i <= kLevelCount; ++i) {
        for (;;) {
            // The found flag: 1 once the candidate turns up in a slot ("atta": Japanese for
            // "there it is").
            std::int32_t atta = 0;
            const auto a = static_cast<std::int32_t>(random.next(kLevelCount)) + 1;
            ++draws;
            // Every slot is compared, without stopping at a match; unfilled slots hold -1
            // and so never match a candidate.
            for (std::int32_t j = 1; j <= kLevelCount; ++j) {
                if (order[j] == a) {
                    atta = 1;
                }
            }
            if (atta == 0) {
                order[i] = a;
                break;
            }
        }
    }
    return draws;
}

} // namespace tintmeter::experiment
