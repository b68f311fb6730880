// What assistive technology (a screen reader, over AT-SPI on Linux) is told of a form and its
// controls. Qt's own account of plain widgets is of little use here: a form reads as a nameless
// filler, a picture as nothing at all, and a label that lies under another control as if it
// could be seen. So the form toolkit speaks for its controls (the grid speaks for itself, in
// string_grid_accessible.h):
//
// - a form is a window named by its title;
// - a picture control is an image, named by its accessible name (the form gives it one);
// - a label or a picture that lies wholly under a later control with a window of its own (a
//   button, the grid) is never seen, so it is left out of the form's children and, asked
//   directly, has no text and is not showing.
#pragma once

namespace tintmeter::forms {

// Makes Qt ask the form toolkit first for what to tell assistive technology. Forms call it as
// they are made; calls after the first do nothing.
void installAccessibleInterfaces();

} // namespace tintmeter::forms
