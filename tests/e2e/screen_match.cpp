// screen_match SCREENSHOT X Y SCALE SLACK IMAGE...
//
// Tells which of the images the window's display shows in the screenshot, pixel for pixel: the
// window's client area has its top-left corner at (X, Y), and the display stands where the
// window description places it, at display scale SCALE, give or take SLACK device pixels (a
// fractional scale may round the display's position either way). Prints the matching image's
// file name and exits 0; without a match prints the closest image and its count of differing
// pixels and exits 1.
#include "app/form1_description.h"

#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Differing pixels of `image` against `screen` at (left, top), counted no further than `limit`.
long long differingPixels(const QImage& screen, const QImage& image, int left, int top,
                          long long limit) {
    if (left < 0 || top < 0 || left + image.width() > screen.width() ||
        top + image.height() > screen.height()) {
        return std::numeric_limits<long long>::max();
    }
    long long differing = 0;
    for (int y = 0; y < image.height() && differing <= limit; ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(screen.constScanLine(top + y)) + left;
        for (int x = 0; x < image.width(); ++x) {
            differing += (want[x] & 0xffffff) != (got[x] & 0xffffff) ? 1 : 0;
        }
    }
    return differing;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fputs("usage: screen_match SCREENSHOT X Y SCALE SLACK IMAGE...\n", stderr);
        return 2;
    }
    const QImage screen =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull()) {
        std::fprintf(stderr, "screen_match: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto& display = tintmeter::app::kControls[tintmeter::app::controlRow("ImageV")];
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
                const long long differing = differingPixels(screen, image, x + dx, y + dy, fewest);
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
