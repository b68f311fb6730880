// Whole files in and out, for the build step that embeds the set and for the stimulus tool; the
// program itself opens no file.
#pragma once

#include "stimuli/image.h"
#include "stimuli/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tintmeter::stimuli {

// Refuses files above `maxBytes` before reading them, so a wrong path costs no memory.
Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                std::uintmax_t maxBytes);

// A bitmap file as readBitmapFile takes it; errors name the file. Anything larger than an
// 857 x 857 picture with the longest header an editor writes is refused unread.
Result<Image> readBitmapPath(const std::filesystem::path& path);

struct FileContent {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

// All or nothing, as far as a file system allows: every file is written under a hidden
// temporary name beside its target and renamed into place only once all are written. A failure
// removes what was written, so no half-written set can pass for a complete one.
std::optional<Error> writeFilesTogether(const std::vector<FileContent>& files);

} // namespace tintmeter::stimuli
