// Build step: decodes the icon's committed PNGs into the raw pixels the program carries, so the
// window decodes nothing at start-up. Writes, for each file in the order given, its pixels as
// the window system takes an icon: 32-bit little-endian words of alpha, red, green and blue
// from the high byte down, alpha not premultiplied, top row first, no padding.
//
// Usage: tintmeter-icon-pixels OUTPUT SIDE:PNG...
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SIDE:PNG...\n", argv[0]);
        return 2;
    }
    QSaveFile output(QFile::decodeName(argv[1]));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const qsizetype colon = argument.indexOf(':');
        bool numeric = false;
        const int side = colon > 0 ? argument.left(colon).toInt(&numeric) : 0;
        const QString path = QFile::decodeName(argument.mid(colon + 1));
        if (!numeric || side <= 0) {
            std::fprintf(stderr, "%s: %s is not SIDE:PNG\n", argv[0], argv[i]);
            return 2;
        }
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], qPrintable(path),
                         qPrintable(reader.errorString()));
            return 1;
        }
        // The program lays the images out by the sides it is built with; a file of another
        // size would shift every image after it.
        if (image.width() != side || image.height() != side) {
            std::fprintf(stderr, "%s: %s is %d x %d, not %d x %d\n", argv[0], qPrintable(path),
                         image.width(), image.height(), side, side);
            return 1;
        }
        for (int y = 0; y < side; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                const quint32 word = qToLittleEndian(row[x]);
                output.write(reinterpret_cast<const char*>(&word), sizeof word);
            }
        }
    }
    if (!output.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
