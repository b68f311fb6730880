// The glyph of a close button: a door standing open under a green exit sign, 18 x 18 pixels,
// with a greyed variant for a disabled button. Drawn here, so it is sharp at every scale.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tintmeter::forms {

inline constexpr int kGlyphSide = 18;

// One 18 x 18 glyph drawn at `devicePixelRatio`, on a transparent ground.
QPixmap closeGlyph(bool greyed, qreal devicePixelRatio = 1.0);

// Both variants at the usual display scales, as a button's icon.
QIcon closeIcon();

} // namespace tintmeter::forms
