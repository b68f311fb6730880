/*
 * Reads whole files into memory and writes groups of files through temporary names. Reading checks
 * kind and size before allocating the buffer, then checks the length again against what was
 * actually read. Writing runs in two passes, first every temporary, then every rename, with one
 * shared list of paths telling the cleanup what to remove. Failures come back as Error values
 * carrying the quoted path and the system's reason where there is one.
 */
#include "stimuli/files.h"

#include "stimuli/stored_form.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace tintmeter::stimuli {

namespace {

namespace fs = std::filesystem;

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// A path's own form is wide on Windows, where only _wfopen takes it.
std::FILE* openFile(const fs::path& path, bool forWriting) {
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

// Staying in the target's directory keeps the later rename within one directory: out/a.bin is
// written as out/.a.bin.partial.
fs::path temporaryName(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".partial");
}

std::optional<Error> writeOne(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    FileHandle file(openFile(path, true));
    if (!file) {
        return Error{"cannot create " + quoted(path) + ": " + std::strerror(errno)};
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        return Error{"cannot write " + quoted(path) + ": " + std::strerror(errno)};
    }
    // Closing can still report a failed write, so its result is checked here; release() first
    // gives up ownership, or the handle would close the file a second time.
    if (std::fclose(file.release()) != 0) {
        return Error{"cannot write " + quoted(path) + ": " + std::strerror(errno)};
    }
    return std::nullopt;
}

} // namespace

Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return Error{"cannot read " + quoted(path) + ": " + error.message()};
    }
    if (!fs::is_regular_file(status)) {
        return Error{quoted(path) + " is not a regular file"};
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return Error{"cannot read " + quoted(path) + ": " + error.message()};
    }
    if (size > maxBytes) {
        return Error{quoted(path) + " is " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " it can be"};
    }
    FileHandle file(openFile(path, false));
    if (!file) {
        return Error{"cannot read " + quoted(path) + ": " + std::strerror(errno)};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken gives a short read; one that grew still has a
    // byte where fgetc expects the end.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fgetc(file.get()) != EOF) {
        return Error{"cannot read " + quoted(path) + ": it changed while being read"};
    }
    return bytes;
}

Result<Image> readBitmapPath(const fs::path& path) {
    constexpr std::uintmax_t maxBytes = 4u << 20;
    const auto file = readWholeFile(path, maxBytes);
    if (!file) {
        // This error already names the path, unlike the decoder's below, which gets it prefixed.
        return Error{file.error()};
    }
    Result<Image> image = readBitmapFile(file.value());
    if (!image) {
        return Error{path.string() + ": " + image.error()};
    }
    return image;
}

std::optional<Error> writeFilesTogether(const std::vector<FileContent>& files) {
    std::vector<fs::path> written;
    const auto discard = [&written] {
        std::error_code ignored;
        for (const fs::path& path : written) {
            fs::remove(path, ignored);
        }
    };
    for (const FileContent& file : files) {
        const fs::path temporary = temporaryName(file.path);
        if (auto error = writeOne(temporary, file.bytes)) {
            std::error_code ignored;
            // The failed temporary is not yet in `written`, so discard() would miss it.
            fs::remove(temporary, ignored);
            discard();
            return error;
        }
        written.push_back(temporary);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        fs::rename(written[i], files[i].path, error);
        if (error) {
            // Take back what is already in place too: a set missing its last files must not
            // sit beside complete-looking ones.
            for (std::size_t j = 0; j < i; ++j) {
                // Entries before i now live under their final names. If the second of three
                // renames fails, discard() removes the first target and the two remaining
                // temporaries.
                written[j] = files[j].path;
            }
            discard();
            return Error{"cannot move " + quoted(files[i].path) +
                         " into place: " + error.message()};
        }
    }
    return std::nullopt;
}

} // namespace tintmeter::stimuli
