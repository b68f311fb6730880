// Renders the reference image: 857 x 857, 24-bit, written as a bitmap file.
//
// For now a smooth green-to-cyan test pattern with a white bottom band; the scene replaces it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSide = 857;
constexpr int kStride = 2572; // 857 * 3 bytes, padded to a multiple of four

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tintmeter-render OUTPUT.bmp\n");
        return 2;
    }
    std::vector<std::uint8_t> rows(std::size_t{kStride} * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = &rows[std::size_t(kSide - 1 - y) * kStride]; // bottom row first
        for (int x = 0; x < kSide; ++x) {
            const bool ground = y >= kSide - 9;
            const auto g = static_cast<std::uint8_t>(ground ? 255 : 120 + (x * 135) / kSide);
            const auto b = static_cast<std::uint8_t>(ground ? 255 : (y * 200) / kSide);
            const auto r = static_cast<std::uint8_t>(ground ? 255 : (x * y) % 64);
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
    std::vector<std::uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    put32(file, 54 + static_cast<std::uint32_t>(rows.size())); // file size
    put32(file, 0);                                            // reserved
    put32(file, 54);                                           // offset of the pixel rows
    put32(file, 40);                                           // information header size
    put32(file, kSide);                                        // width
    put32(file, kSide);                                        // height, bottom-up
    put16(file, 1);                                            // planes
    put16(file, 24);                                           // bits per pixel
    put32(file, 0);                                            // no compression
    put32(file, static_cast<std::uint32_t>(rows.size()));      // size of the pixel rows
    put32(file, 2834);                                         // horizontal pixels per metre
    put32(file, 2834);                                         // vertical pixels per metre
    put32(file, 0);                                            // colours used
    put32(file, 0);                                            // important colours
    file.insert(file.end(), rows.begin(), rows.end());

    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "tintmeter-render: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
