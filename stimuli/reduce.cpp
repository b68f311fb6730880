#include "stimuli/reduce.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tintmeter::stimuli {

namespace {

// Linear light as a whole number: 1 is white. 2^32 steps put the stored linear values within
// 2^-33 of exact, far below the gap of the nearest two codes to any threshold that matters.
constexpr std::uint64_t kWhite = std::uint64_t{1} << 32;

// The area-weighted sum of a footprint is at most its area times white; an area of 2^31 keeps
// that, and a threshold times the area, within 64 bits.
constexpr std::uint64_t kLargestArea = std::uint64_t{1} << 31;

// Fifth root by Newton's method from above, where it falls steadily to the root. Only
// +, -, * and / enter, each rounded as IEEE 754 prescribes, and the compiler runs it: the
// tables below cannot differ between compilers or maths libraries.
constexpr double fifthRoot(double a) {
    double y = 1.0;
    for (int i = 0; i < 64; ++i) {
        y = (4.0 * y + a / (y * y * y * y)) / 5.0;
    }
    return y;
}

// The sRGB decoding of the encoded value halfSteps / 510, scaled to kWhite and rounded: the
// even half steps are the 256 codes, the odd ones the points halfway between neighbours, where
// rounding to the nearest code turns over.
constexpr std::uint64_t decodedHalfStep(int halfSteps) {
    const double encoded = halfSteps / 510.0;
    double linear = 0;
    if (encoded <= 0.04045) {
        linear = encoded / 12.92;
    } else {
        const double base = (encoded + 0.055) / 1.055;
        linear = base * base * fifthRoot(base * base); // base^2.4
    }
    return static_cast<std::uint64_t>(linear * static_cast<double>(kWhite) + 0.5);
}

constexpr std::array<std::uint64_t, 256> kLinear = [] {
    std::array<std::uint64_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        table[static_cast<std::size_t>(code)] = decodedHalfStep(2 * code);
    }
    return table;
}();

// kThreshold[c]: the least linear value that rounds to code c + 1 rather than c.
constexpr std::array<std::uint64_t, 255> kThreshold = [] {
    std::array<std::uint64_t, 255> table{};
    for (int code = 0; code < 255; ++code) {
        table[static_cast<std::size_t>(code)] = decodedHalfStep(2 * code + 1);
    }
    return table;
}();

constexpr std::uint64_t tableSum() {
    std::uint64_t sum = 0;
    for (const std::uint64_t v : kLinear) {
        sum += v;
    }
    for (const std::uint64_t v : kThreshold) {
        sum += v;
    }
    return sum;
}

static_assert(kLinear[0] == 0 && kLinear[255] == kWhite);
// Each code must sit strictly between the thresholds round it, or a uniform colour would not
// come back as itself.
static_assert([] {
    for (std::size_t c = 0; c < kThreshold.size(); ++c) {
        if (!(kLinear[c] < kThreshold[c] && kThreshold[c] < kLinear[c + 1])) {
            return false;
        }
    }
    return true;
}());
// The tables' sum as GCC 12 and clang 14 both fill them in: a compiler that fills them in any
// differently stops the build here instead of giving other pictures.
static_assert(tableSum() == 681773776745,
              "the linear-light tables differ from the ones every build shares");

// The nearest code to the linear value sum / area, found by comparing sum with each threshold
// times area, so no division rounds.
std::uint8_t encode(std::uint64_t sum, std::uint64_t area) {
    const auto above = std::partition_point(kThreshold.begin(), kThreshold.end(),
                                            [&](std::uint64_t t) { return t * area <= sum; });
    return static_cast<std::uint8_t>(above - kThreshold.begin());
}

// How the output pixels of one axis cover the input ones. Measured in units of 1 / (from * to)
// of the input's length, input pixel i covers [i * to, (i + 1) * to) and output pixel j covers
// [j * from, (j + 1) * from): all whole numbers, so every overlap is exact, and the overlaps
// of one output pixel add up to `from`.
struct Footprint {
    int first = 0;                      // the first input pixel it covers
    std::vector<std::uint64_t> weights; // overlap with first, first + 1, ...
};

std::vector<Footprint> footprints(int from, int to) {
    std::vector<Footprint> result(static_cast<std::size_t>(to));
    const std::int64_t in = from;
    const std::int64_t out = to;
    for (std::int64_t j = 0; j < out; ++j) {
        const std::int64_t begin = j * in;
        const std::int64_t end = begin + in;
        Footprint& f = result[static_cast<std::size_t>(j)];
        f.first = static_cast<int>(begin / out);
        for (std::int64_t i = f.first; i * out < end; ++i) {
            const std::int64_t overlap = std::min(end, (i + 1) * out) - std::max(begin, i * out);
            f.weights.push_back(static_cast<std::uint64_t>(overlap));
        }
    }
    return result;
}

std::string size(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

Result<Image> reduceInLinearLight(const ImageView& picture, int width, int height) {
    const std::string what = "cannot reduce a " + size(picture.width, picture.height) +
                             " picture to " + size(width, height);
    if (width <= 0 || height <= 0) {
        return Error{what + ": the size must be at least 1 x 1"};
    }
    if (width > picture.width || height > picture.height) {
        return Error{what + ": that is larger than the picture"};
    }
    const std::size_t stride = rowStride(picture.width);
    const std::size_t bytes = static_cast<std::size_t>(picture.height) * stride;
    if (picture.rows.size() < bytes) {
        return Error{what + ": its rows hold " + std::to_string(picture.rows.size()) +
                     " bytes, not " + std::to_string(bytes)};
    }
    Image reduced(width, height);
    if (width == picture.width && height == picture.height) {
        std::copy_n(picture.rows.begin(), bytes, reduced.rows().begin());
        return reduced;
    }
    const std::uint64_t area =
        static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
    if (area > kLargestArea) {
        return Error{what + ": a picture of more than " + std::to_string(kLargestArea) +
                     " pixels cannot be summed exactly"};
    }

    const std::vector<Footprint> across = footprints(picture.width, width);
    const std::vector<Footprint> down = footprints(picture.height, height);
    const std::size_t values = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint64_t> rowSums(values);
    std::vector<std::uint64_t> sums(values);
    for (int y = 0; y < height; ++y) {
        const Footprint& rowsCovered = down[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t k = 0; k < rowsCovered.weights.size(); ++k) {
            const std::size_t inY = static_cast<std::size_t>(rowsCovered.first) + k;
            const std::uint8_t* row = &picture.rows[inY * stride];
            for (std::size_t x = 0; x < across.size(); ++x) {
                const Footprint& columns = across[x];
                std::uint64_t sum[3] = {0, 0, 0};
                const std::uint8_t* pixel = row + static_cast<std::size_t>(columns.first) * 3;
                for (const std::uint64_t weight : columns.weights) {
                    for (std::size_t c = 0; c < 3; ++c) {
                        sum[c] += weight * kLinear[pixel[c]];
                    }
                    pixel += 3;
                }
                for (std::size_t c = 0; c < 3; ++c) {
                    rowSums[x * 3 + c] = sum[c];
                }
            }
            const std::uint64_t weight = rowsCovered.weights[k];
            for (std::size_t v = 0; v < values; ++v) {
                sums[v] += weight * rowSums[v];
            }
        }
        std::uint8_t* out = &reduced.rows()[static_cast<std::size_t>(y) * rowStride(width)];
        for (std::size_t v = 0; v < values; ++v) {
            out[v] = encode(sums[v], area);
        }
    }
    return reduced;
}

Result<ReducedSize> reducedSizeToFit(int pictureWidth, int pictureHeight, int availableWidth,
                                     int availableHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return Error{"a picture of " + size(pictureWidth, pictureHeight) + " has no size to fit"};
    }
    if (availableWidth <= 0 || availableHeight <= 0) {
        return Error{"no room for a picture in " + size(availableWidth, availableHeight) +
                     " device pixels"};
    }
    if (availableWidth >= pictureWidth && availableHeight >= pictureHeight) {
        return ReducedSize{pictureWidth, pictureHeight, 1.0};
    }
    const std::int64_t w = pictureWidth;
    const std::int64_t h = pictureHeight;
    const std::int64_t roomW = availableWidth;
    const std::int64_t roomH = availableHeight;
    // The other side in proportion, rounded to nearest: it cannot pass the room, which is a
    // whole number at least as large as the exact proportion.
    if (roomW * h <= roomH * w) {
        const auto other =
            static_cast<int>(std::max<std::int64_t>(1, (2 * h * roomW + w) / (2 * w)));
        return ReducedSize{availableWidth, other,
                           static_cast<double>(availableWidth) / pictureWidth};
    }
    const auto other = static_cast<int>(std::max<std::int64_t>(1, (2 * w * roomH + h) / (2 * h)));
    return ReducedSize{other, availableHeight,
                       static_cast<double>(availableHeight) / pictureHeight};
}

} // namespace tintmeter::stimuli
