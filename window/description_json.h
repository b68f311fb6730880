// The window description as one JSON document, for a face that is not C++ (the browser's form):
// it builds its elements, tab stops and texts from this, and asks for the layout at its scale,
// so that no fact of the window is written a second time in script.
#pragma once

#include "window/host_layout.h"

#include <string>
#include <string_view>

namespace tintmeter::window {

// The controls (name, kind, caption as written, visibility, whether any use of the window can
// show it, tab order, access key), the roles the faces address, the window's texts and font, the
// grid's shape, the client size and the picture's side. Known when the build runs: the faces carry
// it in their script.
std::string descriptionJson(std::string_view title);

// Where every control stands at `ratio` device pixels per layout pixel (layOut), by row:
// {"shift", "client": [w, h], "controls": [[left, top, width, height], ...], "copyCommand",
// "copyNote"}.
std::string layoutJson(double ratio);

// The host's layout for `request` (hostLayOut): {"fits", "arrangement": "stacked" or "beside",
// "prompt", "display", "status", "button", "grid", "yes", "no": [left, top, width, height],
// "cellWidth", "size": [w, h]}.
std::string hostLayoutJson(const HostRequest& request);

} // namespace tintmeter::window
