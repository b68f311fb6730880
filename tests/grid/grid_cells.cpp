// grid_cells SCREENSHOT X Y
//
// Reads the results grid out of a screenshot of the window whose client area's top-left corner
// is at (X, Y), at display scale 1; the grid's place there is the window description's. Prints
// one line per cell, row by row:
//   COLUMN ROW BACKGROUND INK SHAPE
// BACKGROUND is the cell's colour (#rrggbb, taken where no short text reaches), INK the count
// of the cell's pixels of another colour, and SHAPE a hash of where they lie and what colour
// they are: two cells showing the same text on the same background have the same SHAPE.
#include "window/description.h"

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The sunken edge the grid draws around its cells.
constexpr int kBorderWidth = 2;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: grid_cells SCREENSHOT X Y\n", stderr);
        return 2;
    }
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "grid_cells: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto& grid = tintmeter::window::kControls[tintmeter::window::controlRow("StringGrid1")];
    // The outer edge of the grid's border.
    const int gridLeft = std::atoi(argv[2]) + grid.left;
    const int gridTop = std::atoi(argv[3]) + grid.top;
    const auto& table = tintmeter::window::kGrid;
    const int pitch = table.rowHeight + table.lineWidth;
    int tableWidth = 0;
    for (int width : table.columnWidths)
        tableWidth += width + table.lineWidth;
    if (gridLeft < 0 || gridTop < 0 || gridLeft + kBorderWidth + tableWidth > shot.width() ||
        gridTop + kBorderWidth + table.rows * pitch > shot.height()) {
        std::fprintf(stderr, "grid_cells: the grid at %d, %d lies outside the screenshot\n",
                     gridLeft, gridTop);
        return 2;
    }

    for (int row = 0; row < table.rows; ++row) {
        int left = gridLeft + kBorderWidth;
        const int top = gridTop + kBorderWidth + row * pitch;
        for (int column = 0; column < static_cast<int>(table.columnWidths.size()); ++column) {
            const int width = table.columnWidths[static_cast<std::size_t>(column)];
            const QRgb background = shot.pixel(left + width - 2, top + 1) & 0xffffff;
            long ink = 0;
            std::uint64_t shape = 14695981039346656037ULL; // FNV-1a
            auto mix = [&shape](std::uint64_t value) {
                shape = (shape ^ value) * 1099511628211ULL;
            };
            for (int y = 0; y < table.rowHeight; ++y) {
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = shot.pixel(left + x, top + y) & 0xffffff;
                    if (pixel != background) {
                        ++ink;
                        mix((std::uint64_t(y) << 40) | (std::uint64_t(x) << 32) | pixel);
                    }
                }
            }
            std::printf("%d %d #%06x %ld %016llx\n", column, row, background, ink,
                        static_cast<unsigned long long>(shape));
            left += width + table.lineWidth;
        }
    }
    return 0;
}
