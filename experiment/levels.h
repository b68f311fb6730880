// The level table: the thirteen test levels of the experiment, numbered by level index 1 to 13.
// Level index k is stimulus level 5 * (k - 1); the reference image (level 100) has no index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tintmeter::experiment {

struct Level {
    std::int32_t index;       // 1 to 13
    int stimulusLevel;        // percentage of the reference image in the mix
    std::string_view label;   // two digits, the grid's column heading
    std::string_view holder;  // the hidden image control that carries this level's picture
};

inline constexpr int kLevelCount = 13;

inline constexpr std::array<Level, kLevelCount> kLevels{{
    {1, 0, "00", "Image00"},
    {2, 5, "05", "Image05"},
    {3, 10, "10", "Image10"},
    {4, 15, "15", "Image15"},
    {5, 20, "20", "Image20"},
    {6, 25, "25", "Image25"},
    {7, 30, "30", "Image30"},
    {8, 35, "35", "Image35"},
    {9, 40, "40", "Image40"},
    {10, 45, "45", "Image45"},
    {11, 50, "50", "Image50"},
    {12, 55, "55", "Image55"},
    {13, 60, "60", "Image60"},
}};

// Holder of the unveiled photograph, shown before the first run and after every run.
inline constexpr std::string_view kReferenceHolder = "Image100";

// Both lookups are defined for level indices 1 to 13 only; anything else has no level.
std::optional<std::string_view> levelLabel(std::int32_t index);
std::optional<std::string_view> imageHolder(std::int32_t index);

} // namespace tintmeter::experiment
