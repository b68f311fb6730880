// Paints a laid-out plot into a PNG file with QtGui. Text needs Qt's font database, so a
// QGuiApplication must exist; the tool makes one on the offscreen platform.
#pragma once

#include "threshold/plot.h"

#include <optional>
#include <string>

namespace tintmeter::threshold::plot {

// An error in words, or nothing when the file was written.
std::optional<std::string> writePng(const Figure& figure, const std::string& path);

} // namespace tintmeter::threshold::plot
