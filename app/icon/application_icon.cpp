#include "app/icon/application_icon.h"

#include <QImage>
#include <QPixmap>
#include <QtGlobal>
#include <array>
#include <cstddef>

// The icon's pixels as the build decoded them from its PNGs, taken into the program by the
// assembler (cmake/EmbedBlob.cmake): for each side of kSides in turn, side x side little-endian
// 32-bit words of alpha, red, green and blue, alpha not premultiplied, top row first. That is the
// form in which Qt hands an X window manager a window's icon, so the pixmaps below share these
// bytes: the program keeps no second copy, and the icon goes over without a conversion.
extern "C" const unsigned char tintmeter_icon_pixels[];

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the icon's words are stored little-endian");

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
                          QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(view, Qt::NoFormatConversion));
        offset += std::size_t(side) * side * 4;
    }
    return icon;
}

} // namespace tintmeter::app
