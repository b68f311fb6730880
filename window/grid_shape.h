// What the window says of its results grid: sizes and fixed rows and columns, as data every
// face builds its grid from.
#pragma once

#include <span>

namespace tintmeter::window {

// Sizes in pixels, the grid line after each cell not included. The first columns and rows are
// fixed: drawn as headers, never current or selected.
struct GridShape {
    std::span<const int> columnWidths; // one per column: also the number of columns
    int rows;
    int rowHeight;
    int fixedColumns;
    int fixedRows;
    int lineWidth;
};

} // namespace tintmeter::window
