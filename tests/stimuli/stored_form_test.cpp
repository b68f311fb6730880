/*
 * Checks the bitmap writer and reader against a small picture held in two forms: as an image in
 * memory and as a file put together by hand. Comparing with the handmade bytes keeps a mistake
 * shared by writer and reader from cancelling out. Further tests check the header fields at full
 * size, then take a well-formed file, damage one part or cut it short, and expect the reader to
 * refuse it.
 */
#include "stimuli/stored_form.h"

#include <climits>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tintmeter::stimuli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Five pixels across, three down: an odd width leaves one padding byte a row, and no pixel
// repeats, so rows taken bottom-up or a skipped padding byte both show.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Red stays within 0 to 42, green within 100 to 124 and blue within 206 to 250, so swapped
// channels show as well, and no value is cut off by the casts.
Rgb fixturePixel(int x, int y) {
    return {static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(100 + 10 * y + x),
            static_cast<std::uint8_t>(250 - x - 20 * y)};
}

Image fixture() {
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, fixturePixel(x, y));
        }
    }
    return image;
}

// Appends the low byte first, as bitmap headers store numbers: 3 becomes 03 00 00 00 and -3
// becomes FD FF FF FF.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The fixture's bitmap file spelled out byte by byte, with `padding` in each row's last byte.
Bytes handMadeFile(std::uint8_t padding = 0, bool topDown = false) {
    // A row is 5 * 3 = 15 bytes and one of padding, so three rows take 48 bytes, and the 54 header
    // bytes bring the file to 102. These sizes and the 5 and 3 below are literals: changing kWidth
    // or kHeight means changing them too.
    Bytes file = {'B', 'M', 102, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file header
                  40,  0,   0,   0, 5, 0, 0, 0};                          // header size, width
    // A negative height marks a file whose top row is stored first.
    put32(file, topDown ? std::uint32_t(-3) : 3u);                        // height
    const Bytes rest = {1,    0,    24, 0, 0,    0,    0, 0, 48, 0, 0, 0, // planes to rows size
                        0x12, 0x0b, 0,  0, 0x12, 0x0b, 0, 0,              // 2834 pixels per metre
                        0,    0,    0,  0, 0,    0,    0, 0};
    file.insert(file.end(), rest.begin(), rest.end());
    for (int stored = 0; stored < kHeight; ++stored) {
        // Bottom-up, the first stored row is y = 2 and the last is y = 0.
        const int y = topDown ? stored : kHeight - 1 - stored;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = fixturePixel(x, y);
            file.insert(file.end(), {c.blue, c.green, c.red});
        }
        // One byte fills the row up to a multiple of four for this width; another width may need
        // none, two or three.
        file.push_back(padding);
    }
    return file;
}

TEST(BitmapFile, WritesTheFixtureBottomRowFirstWithZeroPadding) {
    Image image = fixture();
    // Whatever the padding holds in memory, the file gets zeros.
    for (int y = 0; y < kHeight; ++y) {
        // Byte 15 is the first after the row's five pixels; for y = 2 it is byte 47, the last of
        // the image.
        image.rows()[static_cast<std::size_t>(y) * rowStride(kWidth) + 15] = 0xee;
    }
    EXPECT_EQ(writeBitmapFile(image.view(), 2834), handMadeFile());
}

TEST(BitmapFile, ReadsTheFixtureTheRightWayUpIgnoringPadding) {
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c :
         {Case{"bottom-up", handMadeFile()}, Case{"bottom-up, padding set", handMadeFile(0xee)},
          Case{"top-down", handMadeFile(0, true)}}) {
        SCOPED_TRACE(c.name);
        const auto image = readBitmapFile(c.file);
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(image.value(), fixture()); // padding in memory is zero, as Image makes it
    }
}

// The counterpart of put32 for fields of up to four bytes: 0x12, 0x0b reads as 0x0b12 = 2834. A
// file too short for the field makes at() throw instead of being read past its end.
std::uint32_t field(const Bytes& bytes, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t{bytes.at(offset + i)} << (8 * i);
    }
    return value;
}

// Every header field of a full-size stimulus image's bitmap file.
TEST(BitmapFile, FullSizeHeadersCarryTheStoredFormsValues) {
    const Image image(857, 857);
    for (const std::int32_t resolution : {0, 2834}) {
        SCOPED_TRACE(resolution);
        const Bytes file = writeBitmapFile(image.view(), resolution);
        // A row of 857 * 3 = 2571 bytes is padded to 2572; 857 rows make 2204204, and the headers
        // add 54.
        ASSERT_EQ(file.size(), 2204258u);
        struct Field {
            std::size_t offset;
            std::size_t size;
            std::uint32_t value;
        };
        // The fields follow one another without a gap from byte 0 to byte 53, so no header byte
        // goes unchecked.
        for (const Field f :
             {Field{0, 2, 'B' | ('M' << 8)}, Field{2, 4, 2204258}, Field{6, 2, 0}, Field{8, 2, 0},
              Field{10, 4, 54}, Field{14, 4, 40}, Field{18, 4, 857}, Field{22, 4, 857},
              Field{26, 2, 1}, Field{28, 2, 24}, Field{30, 4, 0}, Field{34, 4, 2204204},
              Field{38, 4, std::uint32_t(resolution)}, Field{42, 4, std::uint32_t(resolution)},
              Field{46, 4, 0}, Field{50, 4, 0}}) {
            EXPECT_EQ(field(file, f.offset, f.size), f.value) << "offset " << f.offset;
        }
    }
}

// Overwrites four bytes in place, leaving the file's length as it was; the offset must leave room
// for all four.
void set32(Bytes& bytes, std::size_t offset, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(BitmapFile, RejectsDamagedFilesNamingTheFault) {
    struct Case {
        const char* fault;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // Several values sit where arithmetic overflows. INT_MIN has no positive counterpart as an
    // int, INT_MAX pixels of three bytes pass 32 bits, and offset 0xfffffff0 plus 48 bytes of rows
    // would wrap to 32 and seem to fit.
    const std::vector<Case> cases = {
        {"signature", [](Bytes& b) { b[1] = 'A'; }, "signature"},
        {"file size", [](Bytes& b) { set32(b, 2, 103); }, "size field says 103"},
        {"core header", [](Bytes& b) { set32(b, 14, 12); }, "header of 12 bytes"},
        {"planes", [](Bytes& b) { b[26] = 2; }, "2 colour planes"},
        {"8 bits per pixel", [](Bytes& b) { b[28] = 8; }, "8 bits per pixel"},
        {"32 bits per pixel", [](Bytes& b) { b[28] = 32; }, "32 bits per pixel"},
        {"run-length compression", [](Bytes& b) { b[30] = 1; }, "compressed (method 1)"},
        {"no width", [](Bytes& b) { set32(b, 18, 0); }, "0 x 3 pixels is out of range"},
        {"negative width", [](Bytes& b) { set32(b, 18, std::uint32_t(-5)); }, "out of range"},
        {"no height", [](Bytes& b) { set32(b, 22, 0); }, "out of range"},
        {"lowest height", [](Bytes& b) { set32(b, 22, std::uint32_t(INT_MIN)); }, "out of range"},
        {"huge width", [](Bytes& b) { set32(b, 18, INT_MAX); }, "out of range"},
        {"rows size field", [](Bytes& b) { set32(b, 34, 47); }, "pixel rows says 47"},
        {"rows past the end",
         [](Bytes& b) {
             // Six pixels need 18 bytes, padded to 20, so three rows end at 54 + 60 = 114, past
             // the file's 102.
             set32(b, 18, 6);
             // Left at 48, this field would disagree with the new width and could be reported
             // first; zero is let through, so the bounds check is what answers.
             set32(b, 34, 0);
         },
         "do not lie within"},
        {"offset past the end", [](Bytes& b) { set32(b, 10, 0xfffffff0u); }, "offset 4294967280"},
        {"offset inside the headers", [](Bytes& b) { set32(b, 10, 10); }, "offset 10"},
        {"offset leaving too few bytes", [](Bytes& b) { set32(b, 10, 55); }, "offset 55"},
    };
    const Bytes good = writeBitmapFile(fixture().view(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new copy for each case, so that damage does not add up.
        Bytes bad = good;
        c.damage(bad);
        const auto image = readBitmapFile(bad);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().find(c.message), std::string::npos) << image.error();
    }
}

// Each cut is copied into its own buffer, so reading on past it would touch memory the
// sanitizer guards.
TEST(BitmapFile, RejectsEveryTruncationWithoutReadingPastIt) {
    // Cuts below 54 bytes end inside the headers, the rest inside the rows. The longest, 101
    // bytes, loses just the last padding byte and must still be refused.
    const Bytes good = writeBitmapFile(fixture().view(), 0);
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(readBitmapFile(cut));
    }
}

} // namespace
} // namespace tintmeter::stimuli
