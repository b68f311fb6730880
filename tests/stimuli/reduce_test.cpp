#include "stimuli/reduce.h"
#include "stimuli/srgb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tintmeter::stimuli {
namespace {

Image reduced(const Image& picture, int width, int height) {
    auto result = reduceInLinearLight(picture.view(), width, height);
    EXPECT_TRUE(result) << result.error();
    return result ? std::move(result).value() : Image(0, 0);
}

// Pseudo-random codes from a fixed seed: no two neighbours alike, nothing symmetric, and a
// strong contrast everywhere, where averaging the codes instead of the light shows most.
Image noise(int width, int height, std::uint32_t seed) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<std::uint8_t, 3> c{};
            for (std::uint8_t& v : c) {
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<std::uint8_t>(seed >> 24);
            }
            image.setPixel(x, y, {c[0], c[1], c[2]});
        }
    }
    return image;
}

std::uint8_t channelOf(Rgb p, std::size_t channel) {
    return channel == 0 ? p.red : channel == 1 ? p.green : p.blue;
}

std::array<double, 256> linearOfCodes() {
    std::array<double, 256> table{};
    for (std::size_t v = 0; v < 256; ++v) {
        table[v] = decodeSrgb(static_cast<double>(v) / 255.0);
    }
    return table;
}

// The reduction as defined, in floating point: the footprint of output pixel j along an axis
// is [j * from / to, (j + 1) * from / to) of the input's pixels. Where the exact mean encodes
// to within a hair of a half, either neighbour is right; the code returned is then -1. Codes
// row-major, three a pixel: red, green, blue.
std::vector<int> byDefinition(const Image& picture, int width, int height) {
    static const std::array<double, 256> linear = linearOfCodes();
    const double sx = static_cast<double>(picture.width()) / width;
    const double sy = static_cast<double>(picture.height()) / height;
    std::vector<int> expected;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            std::array<double, 3> sum{};
            for (int y = static_cast<int>(j * sy); y < picture.height() && y < (j + 1) * sy; ++y) {
                const double wy =
                    std::min<double>(y + 1, (j + 1) * sy) - std::max<double>(y, j * sy);
                for (int x = static_cast<int>(i * sx); x < picture.width() && x < (i + 1) * sx;
                     ++x) {
                    const double wx =
                        std::min<double>(x + 1, (i + 1) * sx) - std::max<double>(x, i * sx);
                    for (std::size_t c = 0; c < 3; ++c) {
                        sum[c] += wx * wy * linear[channelOf(picture.pixel(x, y), c)];
                    }
                }
            }
            for (const double s : sum) {
                const double code = 255.0 * encodeSrgb(s / (sx * sy));
                const bool nearHalf = std::abs(code - std::floor(code) - 0.5) < 1e-6;
                expected.push_back(nearHalf ? -1 : static_cast<int>(std::lround(code)));
            }
        }
    }
    return expected;
}

TEST(ReduceInLinearLight, UniformColourStaysExactlyThatColourAtAnyFactor) {
    struct Size {
        int width;
        int height;
    };
    constexpr Size sizes[] = {{8, 6}, {5, 3}, {2, 7}, {9, 1}, {1, 1}};
    for (int v = 0; v < 256; ++v) {
        Image picture(9, 7);
        const Rgb colour{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                         static_cast<std::uint8_t>(v * 37 % 256)};
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, colour);
            }
        }
        for (const Size s : sizes) {
            SCOPED_TRACE(testing::Message()
                         << "value " << v << " at " << s.width << " x " << s.height);
            const Image out = reduced(picture, s.width, s.height);
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    ASSERT_EQ(out.pixel(x, y), colour) << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Small pictures worked by hand from the transfer function. '#' is white, '.' black, 'r' and
// 'b' full red and full blue. Averaging the codes would give 128 for the checkerboard's 188,
// and a footprint off by one pixel, or rows or columns taken from the wrong end, moves the
// one-sided cases' light to the other pixel.
TEST(ReduceInLinearLight, HandWorkedPicturesGiveTheirMeanLight) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int width;
        int height;
        std::vector<Rgb> expected; // row-major
    };
    constexpr Rgb grey188{188, 188, 188};
    constexpr Rgb black{0, 0, 0};
    const std::vector<std::string> checkerboard = {"#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#"};
    const Case cases[] = {
        // Half of white's light: 0.5 encodes to 187.52.
        {"checkerboard halved", checkerboard, 3, 2, std::vector<Rgb>(6, grey188)},
        {"checkerboard to one pixel", checkerboard, 1, 1, {grey188}},
        {"red and blue checkerboard halved", {"rb", "br"}, 1, 1, {{188, 0, 188}}},
        {"one white of four", {"#.", ".."}, 1, 1, {{137, 137, 137}}}, // 0.25: 136.96
        // Each output pixel covers one and a half input pixels: 2/3 of white is 213.18.
        {"white at the left, 3 to 2", {"#.."}, 2, 1, {{213, 213, 213}, black}},
        {"white at the right, 3 to 2", {"..#"}, 2, 1, {black, {213, 213, 213}}},
        {"white at the top, 3 to 2", {"#", ".", "."}, 1, 2, {{213, 213, 213}, black}},
        {"white at the bottom, 3 to 2", {".", ".", "#"}, 1, 2, {black, {213, 213, 213}}},
        // Four thirds of an input pixel each: 3/4 of white is 224.61.
        {"white at the left, 4 to 3", {"#..."}, 3, 1, {{225, 225, 225}, black, black}},
        // Two and a half each: 3/5 and 1/5 of white are 203.42 and 123.55.
        {"5 to 2", {"#.#.."}, 2, 1, {{203, 203, 203}, {124, 124, 124}}},
        {"only the height reduced",
         {"#.", "..", ".#"},
         2,
         2,
         {{213, 213, 213}, black, black, {213, 213, 213}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int inWidth = static_cast<int>(c.rows[0].size());
        const int inHeight = static_cast<int>(c.rows.size());
        Image picture(inWidth, inHeight);
        for (int y = 0; y < inHeight; ++y) {
            for (int x = 0; x < inWidth; ++x) {
                const char k = c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                picture.setPixel(x, y,
                                 k == '#'   ? Rgb{255, 255, 255}
                                 : k == 'r' ? Rgb{255, 0, 0}
                                 : k == 'b' ? Rgb{0, 0, 255}
                                            : black);
            }
        }
        const Image out = reduced(picture, c.width, c.height);
        ASSERT_EQ(out.width(), c.width);
        ASSERT_EQ(out.height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(out.pixel(x, y), c.expected[static_cast<std::size_t>(y * c.width + x)])
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// Against the definition worked in floating point, on an odd-sized picture with no symmetry
// (so a transposed, flipped or shifted footprint shows in almost every pixel), and on a picture
// of the set's size at the factors of small screens.
TEST(ReduceInLinearLight, EveryPixelIsTheEncodedMeanOfItsFootprint) {
    struct Case {
        int inWidth;
        int inHeight;
        int width;
        int height;
    };
    for (const Case c : {Case{7, 5, 3, 2}, Case{7, 5, 7, 2}, Case{7, 5, 2, 5}, Case{7, 5, 6, 4},
                         Case{7, 5, 1, 1}, Case{857, 857, 700, 700}, Case{857, 857, 390, 390}}) {
        SCOPED_TRACE(testing::Message()
                     << c.inWidth << " x " << c.inHeight << " to " << c.width << " x " << c.height);
        const Image picture = noise(c.inWidth, c.inHeight, 12345);
        const Image out = reduced(picture, c.width, c.height);
        const std::vector<int> expected = byDefinition(picture, c.width, c.height);
        int differing = 0;
        std::size_t k = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Rgb p = out.pixel(x, y);
                for (const int code : {int(p.red), int(p.green), int(p.blue)}) {
                    const int want = expected[k++];
                    if (want >= 0 && code != want && differing++ < 5) {
                        ADD_FAILURE()
                            << "at (" << x << ", " << y << "): " << code << ", not " << want;
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// With every output pixel the same share of the picture, the reduced picture's mean light is
// the original's but for each pixel's rounding to a code, which is at most half the gap to the
// neighbouring code. Averaging codes, or weights that do not add up to the footprint, lose far
// more on a picture of strong contrast.
TEST(ReduceInLinearLight, KeepsTheMeanLightWithinTheRoundingAtAFractionalFactor) {
    const std::array<double, 256> linear = linearOfCodes();
    const Image picture = noise(857, 857, 777);
    const Image out = reduced(picture, 700, 700);
    const auto meanLight = [&](const Image& image, std::size_t channel) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += linear[channelOf(image.pixel(x, y), channel)];
            }
        }
        return sum / (static_cast<double>(image.width()) * image.height());
    };
    const auto roundingBound = [&](std::size_t channel) {
        double sum = 0;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const std::size_t v = channelOf(out.pixel(x, y), channel);
                const double below = v > 0 ? linear[v] - linear[v - 1] : 0;
                const double above = v < 255 ? linear[v + 1] - linear[v] : 0;
                sum += std::max(below, above) / 2;
            }
        }
        return sum / (static_cast<double>(out.width()) * out.height());
    };
    for (std::size_t channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_NEAR(meanLight(out, channel), meanLight(picture, channel), roundingBound(channel));
    }
}

TEST(ReduceInLinearLight, AtTheSameSizeReturnsTheInputByteForByte) {
    for (const auto& [width, height] : {std::pair{7, 5}, std::pair{8, 3}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Image picture = noise(width, height, 99);
        // Padding bytes, where a row has them, must come through as they are too.
        for (int y = 0; y < height; ++y) {
            for (std::size_t b = static_cast<std::size_t>(width) * 3; b < rowStride(width); ++b) {
                picture.rows()[static_cast<std::size_t>(y) * rowStride(width) + b] = 0xee;
            }
        }
        EXPECT_EQ(reduced(picture, width, height), picture);
    }
}

TEST(ReduceInLinearLight, RefusesASizeLargerThanThePictureOrEmpty) {
    const Image picture = noise(7, 5, 1);
    struct Case {
        int width;
        int height;
        const char* says;
    };
    for (const Case c :
         {Case{8, 5, "larger than the picture"}, Case{7, 6, "larger than the picture"},
          Case{857, 857, "larger than the picture"}, Case{0, 5, "at least 1 x 1"},
          Case{3, -2, "at least 1 x 1"}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto result = reduceInLinearLight(picture.view(), c.width, c.height);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("7 x 5 picture to " + std::to_string(c.width) + " x " +
                                      std::to_string(c.height)),
                  std::string::npos)
            << result.error();
        EXPECT_NE(result.error().find(c.says), std::string::npos) << result.error();
    }
}

TEST(ReducedSizeToFit, GivesTheLargestSizeThatFitsAndItsFactor) {
    struct Case {
        int pictureWidth;
        int pictureHeight;
        int roomWidth;
        int roomHeight;
        int width;
        int height;
        double factor;
    };
    for (const Case c : {
             Case{857, 857, 1920, 1200, 857, 857, 1.0}, Case{857, 857, 857, 857, 857, 857, 1.0},
             Case{857, 857, 1366, 700, 700, 700, 700.0 / 857},
             Case{857, 857, 390, 844, 390, 390, 390.0 / 857}, // a phone held upright
             Case{857, 857, 1, 1, 1, 1, 1.0 / 857},
             // A picture wider than high: the other side rounded to nearest.
             Case{7, 5, 3, 100, 3, 2, 3.0 / 7},  // 2.14 high
             Case{7, 5, 100, 2, 3, 2, 2.0 / 5},  // 2.8 wide
             Case{7, 5, 7, 4, 6, 4, 4.0 / 5},    // 5.6 wide
             Case{7, 5, 6, 5, 6, 4, 6.0 / 7},    // 4.29 high
             Case{7, 5, 1000, 3, 4, 3, 3.0 / 5}, // 4.2 wide
         }) {
        SCOPED_TRACE(testing::Message() << c.pictureWidth << " x " << c.pictureHeight << " in "
                                        << c.roomWidth << " x " << c.roomHeight);
        const auto size =
            reducedSizeToFit(c.pictureWidth, c.pictureHeight, c.roomWidth, c.roomHeight);
        ASSERT_TRUE(size) << size.error();
        EXPECT_EQ(size.value().width, c.width);
        EXPECT_EQ(size.value().height, c.height);
        EXPECT_DOUBLE_EQ(size.value().factor, c.factor);
    }
}

// Every room up to a little past the picture: the size fits the room and the picture, and one
// side fills the room or the picture, so no larger size would have done.
TEST(ReducedSizeToFit, NeverOverflowsTheRoomOrThePicture) {
    for (const auto& [pictureWidth, pictureHeight] : {std::pair{857, 857}, std::pair{23, 9}}) {
        for (int roomW = 1; roomW <= pictureWidth + 2; ++roomW) {
            for (int roomH = 1; roomH <= pictureHeight + 2; ++roomH) {
                const auto size = reducedSizeToFit(pictureWidth, pictureHeight, roomW, roomH);
                ASSERT_TRUE(size) << size.error();
                const ReducedSize s = size.value();
                ASSERT_TRUE(s.width >= 1 && s.width <= std::min(roomW, pictureWidth) &&
                            s.height >= 1 && s.height <= std::min(roomH, pictureHeight))
                    << s.width << " x " << s.height << " for " << pictureWidth << " x "
                    << pictureHeight << " in " << roomW << " x " << roomH;
                ASSERT_TRUE(s.width == std::min(roomW, pictureWidth) ||
                            s.height == std::min(roomH, pictureHeight))
                    << s.width << " x " << s.height << " in " << roomW << " x " << roomH;
            }
        }
    }
}

TEST(ReducedSizeToFit, RefusesNoRoomOrNoPicture) {
    struct Case {
        int pictureWidth;
        int pictureHeight;
        int roomWidth;
        int roomHeight;
        const char* says;
    };
    for (const Case c : {Case{857, 857, 0, 500, "no room for a picture in 0 x 500"},
                         Case{857, 857, 500, -1, "no room for a picture in 500 x -1"},
                         Case{0, 857, 500, 500, "a picture of 0 x 857 has no size"}}) {
        SCOPED_TRACE(c.says);
        const auto size =
            reducedSizeToFit(c.pictureWidth, c.pictureHeight, c.roomWidth, c.roomHeight);
        ASSERT_FALSE(size);
        EXPECT_NE(size.error().find(c.says), std::string::npos) << size.error();
    }
}

} // namespace
} // namespace tintmeter::stimuli
