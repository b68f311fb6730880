#include "stimuli/stored_form.h"

#include <cstring>
#include <string>

namespace tintmeter::stimuli {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelRowsOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kUncompressed = 0;
// Later versions of the information header only append fields; editors write them for plain
// 24-bit pictures too, so their first 40 bytes are read like the short header's.
constexpr std::uint32_t kInfoHeaderV4Size = 108;
constexpr std::uint32_t kInfoHeaderV5Size = 124;
// Far beyond any screen; keeps every size computation small enough to be exact.
constexpr std::int64_t kMaxSide = 1 << 15;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}
void putI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
}

// Reads little-endian fields in order. Callers check the length before reading a group of
// fields, to name what is missing; past the end the reader yields zeros instead of reading on.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t remaining() const { return data_.size() - position_; }

    std::uint8_t u8() { return take(1) ? data_[position_ - 1] : 0; }
    std::uint16_t u16() {
        const std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | (u8() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | (std::uint32_t{u16()} << 16);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::string text(std::size_t size) {
        if (!take(size)) {
            return {};
        }
        const auto* start = reinterpret_cast<const char*>(data_.data() + position_ - size);
        return std::string(start, size);
    }
    void skip(std::size_t size) { take(size); }

private:
    bool take(std::size_t size) {
        if (size > remaining()) {
            position_ = data_.size();
            return false;
        }
        position_ += size;
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

std::string count(std::uint64_t n) {
    return std::to_string(n);
}

} // namespace

std::vector<std::uint8_t> writeBitmapFile(const ImageView& image, std::int32_t pixelsPerMetre) {
    const std::size_t stride = rowStride(image.width);
    const auto rowsSize =
        static_cast<std::uint32_t>(stride * static_cast<std::size_t>(image.height));
    std::vector<std::uint8_t> out;
    out.reserve(kPixelRowsOffset + rowsSize);
    putU16(out, 'B' | ('M' << 8));            // signature "BM"
    putU32(out, kPixelRowsOffset + rowsSize); // file size
    putU16(out, 0);                           // reserved
    putU16(out, 0);                           // reserved
    putU32(out, kPixelRowsOffset);            // offset of the pixel rows: no colour table
    putU32(out, kInfoHeaderSize);             // information header size
    putI32(out, image.width);                 // width
    putI32(out, image.height);                // height, positive: bottom row first
    putU16(out, 1);                           // colour planes
    putU16(out, kBitsPerPixel);               // bits per pixel
    putU32(out, kUncompressed);               // compression
    putU32(out, rowsSize);                    // size of the pixel rows
    putI32(out, pixelsPerMetre);              // horizontal resolution
    putI32(out, pixelsPerMetre);              // vertical resolution
    putU32(out, 0);                           // colours used
    putU32(out, 0);                           // important colours
    const std::size_t pixelBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = image.height - 1; y >= 0; --y) {
        const auto row = image.rows.subspan(static_cast<std::size_t>(y) * stride, pixelBytes);
        out.insert(out.end(), row.begin(), row.end());
        out.resize(out.size() + (stride - pixelBytes), 0); // padding, zero whatever the input had
    }
    return out;
}

Result<Image> readBitmapFile(std::span<const std::uint8_t> file) {
    if (file.size() < kPixelRowsOffset) {
        return Error{"bitmap file truncated: " + count(file.size()) + " bytes, its headers need " +
                     count(kPixelRowsOffset)};
    }
    LittleEndianReader in(file);
    if (in.text(2) != "BM") {
        return Error{"not a bitmap file: the signature is not \"BM\""};
    }
    const std::uint32_t fileSize = in.u32();
    in.skip(4); // two reserved fields, meaningless to a reader
    const std::uint32_t rowsOffset = in.u32();
    const std::uint32_t infoSize = in.u32();
    const std::int32_t width = in.i32();
    const std::int32_t height = in.i32();
    const std::uint16_t planes = in.u16();
    const std::uint16_t bitsPerPixel = in.u16();
    const std::uint32_t compression = in.u32();
    const std::uint32_t rowsSize = in.u32();
    // The resolutions and the colour counts that follow change nothing in a 24-bit picture.

    if (fileSize != file.size()) {
        return Error{"bitmap file size field says " + count(fileSize) + " bytes, the file has " +
                     count(file.size())};
    }
    if (infoSize != kInfoHeaderSize && infoSize != kInfoHeaderV4Size &&
        infoSize != kInfoHeaderV5Size) {
        return Error{"bitmap information header of " + count(infoSize) +
                     " bytes is not supported (40, 108 or 124)"};
    }
    if (planes != 1) {
        return Error{"bitmap has " + count(planes) + " colour planes, not 1"};
    }
    if (bitsPerPixel != kBitsPerPixel) {
        return Error{"bitmap has " + count(bitsPerPixel) + " bits per pixel, not 24"};
    }
    if (compression != kUncompressed) {
        return Error{"bitmap is compressed (method " + count(compression) +
                     "), only uncompressed pictures are read"};
    }
    const std::int64_t rowCount = height < 0 ? -std::int64_t{height} : std::int64_t{height};
    if (width < 1 || width > kMaxSide || rowCount < 1 || rowCount > kMaxSide) {
        return Error{"bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is out of range"};
    }
    const std::uint64_t stride = rowStride(width);
    const std::uint64_t rowsNeeded = stride * static_cast<std::uint64_t>(rowCount);
    if (rowsSize != 0 && rowsSize != rowsNeeded) {
        return Error{"bitmap's size of the pixel rows says " + count(rowsSize) + " bytes, " +
                     std::to_string(width) + " x " + count(static_cast<std::uint64_t>(rowCount)) +
                     " pixels take " + count(rowsNeeded)};
    }
    if (rowsOffset < kFileHeaderSize + infoSize || rowsOffset > file.size() ||
        file.size() - rowsOffset < rowsNeeded) {
        return Error{"bitmap's pixel rows at offset " + count(rowsOffset) + " (" +
                     count(rowsNeeded) + " bytes) do not lie within the file's " +
                     count(file.size()) + " bytes after its headers"};
    }

    Image image(width, static_cast<int>(rowCount));
    const bool bottomUp = height > 0;
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < image.height(); ++y) {
        const std::size_t stored = static_cast<std::size_t>(bottomUp ? image.height() - 1 - y : y);
        const auto from = file.subspan(rowsOffset + stored * stride, pixelBytes);
        std::memcpy(image.rows().data() + static_cast<std::size_t>(y) * stride, from.data(),
                    pixelBytes);
    }
    return image;
}

} // namespace tintmeter::stimuli
