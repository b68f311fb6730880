// An 8-bit RGB image: rows top first, each row the pixels' blue, green and red bytes from left
// to right, padded with zeros to a multiple of four bytes. That is the row layout of a 24-bit
// bitmap file, read in display order, so an image goes to and from a file without any per-pixel
// conversion. (The set built into the program swaps red and blue once, at build time, for the
// screen: see embedded_set.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tintmeter::stimuli {

// Bytes in one row of pixels: three per pixel, rounded up to a whole number of 32-bit words.
constexpr std::size_t rowStride(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A read-only look at rows laid out as above; the rows belong to someone else.
struct ImageView {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rows; // height * rowStride(width) bytes

    Rgb pixel(int x, int y) const {
        const std::uint8_t* p =
            &rows[static_cast<std::size_t>(y) * rowStride(width) + static_cast<std::size_t>(x) * 3];
        return {p[2], p[1], p[0]};
    }
};

class Image {
public:
    // All pixels black, padding zero.
    Image(int width, int height)
        : width_(width), height_(height),
          rows_(static_cast<std::size_t>(height) * rowStride(width)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<const std::uint8_t> rows() const { return rows_; }
    std::span<std::uint8_t> rows() { return rows_; }
    ImageView view() const { return {width_, height_, rows_}; }

    Rgb pixel(int x, int y) const { return view().pixel(x, y); }
    void setPixel(int x, int y, Rgb value) {
        std::uint8_t* p = &rows_[static_cast<std::size_t>(y) * rowStride(width_) +
                                 static_cast<std::size_t>(x) * 3];
        p[0] = value.blue;
        p[1] = value.green;
        p[2] = value.red;
    }

    friend bool operator==(const Image&, const Image&) = default;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rows_;
};

} // namespace tintmeter::stimuli
