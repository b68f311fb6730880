// screen_match [--within X,Y,W,H] SCREENSHOT X Y SCALE SLACK IMAGE...
//
// Tells which of the images the window's display shows in the screenshot, pixel for pixel: the
// window's client area has its top-left corner at (X, Y), and the display stands where the
// window description places it, at display scale SCALE, give or take SLACK device pixels (a
// fractional scale may round the display's position either way). Prints the matching image's
// file name and exits 0; without a match prints the closest image and its count of differing
// pixels and exits 1.
//
// With --within, only the part of the display inside that rectangle of the screenshot is
// compared (the part in view of a scrolled window); the rest may lie anywhere, off screen too.
#include "window/description.h"

#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Differing pixels of `image` against `screen` at (left, top), counted no further than `limit`:
// all of them, the whole image on the screen; or with `within`, only those inside it.
long long differingPixels(const QImage& screen, const QImage& image, int left, int top,
                          const std::optional<QRect>& within, long long limit) {
    const QRect placed(left, top, image.width(), image.height());
    const QRect compared = within ? placed & *within : placed;
    if (compared.isEmpty() || !screen.rect().contains(compared)) {
        return std::numeric_limits<long long>::max();
    }
    long long differing = 0;
    for (int y = compared.top(); y <= compared.bottom() && differing <= limit; ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(image.constScanLine(y - top));
        const auto* got = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = compared.left(); x <= compared.right(); ++x) {
            differing += (want[x - left] & 0xffffff) != (got[x] & 0xffffff) ? 1 : 0;
        }
    }
    return differing;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<QRect> within;
    if (argc > 2 && std::strcmp(argv[1], "--within") == 0) {
        const QStringList numbers = QString::fromLatin1(argv[2]).split(u',');
        if (numbers.size() == 4) {
            within = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(),
                           numbers[3].toInt());
        }
        if (!within || within->isEmpty()) {
            std::fprintf(stderr, "screen_match: --within wants X,Y,W,H, not %s\n", argv[2]);
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 7) {
        std::fputs("usage: screen_match [--within X,Y,W,H] SCREENSHOT X Y SCALE SLACK IMAGE...\n",
                   stderr);
        return 2;
    }
    const QImage screen =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull()) {
        std::fprintf(stderr, "screen_match: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto& display = tintmeter::window::kControls[tintmeter::window::controlRow("ImageV")];
    const double scale = std::atof(argv[4]);
    const int x = std::atoi(argv[2]) + static_cast<int>(display.left * scale + 0.5);
    const int y = std::atoi(argv[3]) + static_cast<int>(display.top * scale + 0.5);
    const int slack = std::atoi(argv[5]);

    QString closest;
    long long fewest = std::numeric_limits<long long>::max();
    for (int i = 6; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "screen_match: cannot read %s\n", argv[i]);
            return 2;
        }
        for (int dy = -slack; dy <= slack; ++dy) {
            for (int dx = -slack; dx <= slack; ++dx) {
                const long long differing =
                    differingPixels(screen, image, x + dx, y + dy, within, fewest);
                if (differing == 0) {
                    std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
                    return 0;
                }
                if (differing < fewest) {
                    fewest = differing;
                    closest = QFileInfo(path).fileName();
                }
            }
        }
    }
    std::printf("no match; closest %s with %lld differing pixels\n", qPrintable(closest), fewest);
    return 1;
}
