// What assistive technology is told of a string grid. Qt's own account of a table view counts
// its header views among the cells and names the current cell focused even while another
// control has the focus; here the grid is a table of its unfixed cells alone: the fixed row's
// texts are its column headers, the fixed column's its row headers, and a cell whose text
// changes says so.
#pragma once

class QItemSelection;

namespace tintmeter::forms {

class TStringGrid;

// Makes Qt ask for a grid's account here; every grid calls it as it is made, and calls after the
// first do nothing.
void installGridAccessibleInterface();

// Each tells a listening screen reader what changed in the grid; without one they do nothing.
// A cell's text, written by the program:
void announceCellText(const TStringGrid& grid, int column, int row);
// The current cell, while the grid has the focus:
void announceFocusedCell(const TStringGrid& grid);
// Cells that joined or left the selection:
void announceSelection(const TStringGrid& grid, const QItemSelection& selected,
                       const QItemSelection& deselected);

} // namespace tintmeter::forms
