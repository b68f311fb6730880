// The level table: the thirteen test levels of the experiment, numbered by level index 1 to 13.
// Level index k is stimulus level 5 * (k - 1); the reference image (level 100) has no index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tintmeter::experiment {

struct Level {
    std::int32_t index;     // 1 to 13
    int stimulusLevel;      // percentage of the reference image in the mix
    std::string_view label; // two digits, the grid's column heading
};

// A hidden image control of the window that carries one stimulus picture, named here by the
// stimulus level of its picture: the level's own for a level of the table, 100 for the
// reference. The window knows it as "Image" followed by the level's two digits.
struct Holder {
    int stimulusLevel;

    bool operator==(const Holder&) const = default;
};

inline constexpr int kLevelCount = 13;

inline constexpr std::array<Level, kLevelCount> kLevels{{
    {1, 0, "00"},
    {2, 5, "05"},
    {3, 10, "10"},
    {4, 15, "15"},
    {5, 20, "20"},
    {6, 25, "25"},
    {7, 30, "30"},
    {8, 35, "35"},
    {9, 40, "40"},
    {10, 45, "45"},
    {11, 50, "50"},
    {12, 55, "55"},
    {13, 60, "60"},
}};

// Holder of the unveiled photograph, shown before the first run and after every run.
inline constexpr Holder kReferenceHolder{100};

// Defined for level indices 1 to 13 only; anything else has no level.
std::optional<Holder> imageHolder(std::int32_t index);

} // namespace tintmeter::experiment
