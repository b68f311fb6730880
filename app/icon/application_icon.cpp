#include "app/icon/application_icon.h"

#include <QImage>
#include <QPixmap>
#include <array>
#include <cstddef>

// The icon's pixels as the build decoded them from its PNGs, taken into the program by the
// assembler (cmake/EmbedBlob.cmake): for each side of kSides in turn, side x side pixels of
// red, green, blue and alpha, alpha premultiplied, top row first.
extern "C" const unsigned char tintmeter_icon_pixels[];

namespace tintmeter::app {

namespace {

constexpr std::array kSides{TINTMETER_ICON_SIDES};

} // namespace

QIcon applicationIcon() {
    // Raw pixels rather than the PNGs themselves: decoding them is start-up work the window
    // would otherwise do before its first frame, and reading an image file by its name makes
    // Qt load every image plugin installed to ask whether it reads PNG.
    QIcon icon;
    std::size_t offset = 0;
    for (const int side : kSides) {
        const QImage view(tintmeter_icon_pixels + offset, side, side, side * 4,
                          QImage::Format_RGBA8888_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(view));
        offset += std::size_t(side) * side * 4;
    }
    return icon;
}

} // namespace tintmeter::app
