// What a form says of its string grid, kept free of Qt so that a form's description can hold
// it as a constant.
#pragma once

#include <span>

namespace tintmeter::forms {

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

} // namespace tintmeter::forms
