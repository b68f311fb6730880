#include "app/grid/string_grid.h"

#include <gtest/gtest.h>

namespace tintmeter::app {
namespace {

TEST(StringGridCells, EmptyTextIsTheSameAsNeverWritten) {
    TStringGrid grid;
    grid.setCell(3, 1, "Y");
    EXPECT_EQ(grid.cell(3, 1), "Y");
    grid.setCell(3, 1, "");
    EXPECT_EQ(grid.cell(3, 1), grid.cell(4, 1));
    EXPECT_TRUE(grid.cell(3, 1).isEmpty());
}

} // namespace
} // namespace tintmeter::app
