// What assistive technology (a screen reader, over AT-SPI on Linux) is told of a form and its
// controls. Qt's own account of plain widgets is of little use here: a form reads as a nameless
// filler, a picture as nothing at all, a label that lies under another control as if it could be
// seen, and the results grid as a table whose headers are its own cells. So the form toolkit
// speaks for its controls:
//
// - a form is a window named by its title;
// - a picture control is an image, named by its accessible name (the form gives it one);
// - a label or a picture that lies wholly under a later control with a window of its own (a
//   button, the grid) is never seen, so it is left out of the form's children and, asked
//   directly, has no text and is not showing;
// - the grid is a table of its answer cells alone: the fixed row's texts are its column
//   headers, the fixed column's its row headers, and a cell whose text changes says so.
#pragma once

class QItemSelection;

namespace tintmeter::forms {

class TStringGrid;

// Makes Qt ask the form toolkit first for what to tell assistive technology. Forms and grids
// call it as they are made; calls after the first do nothing.
void installAccessibleInterfaces();

// Each tells a listening screen reader what changed in the grid; without one they do nothing.
// A cell's text, written by the program:
void announceCellText(const TStringGrid& grid, int column, int row);
// The current cell, while the grid has the focus:
void announceFocusedCell(const TStringGrid& grid);
// Cells that joined or left the selection:
void announceSelection(const TStringGrid& grid, const QItemSelection& selected,
                       const QItemSelection& deselected);

} // namespace tintmeter::forms
