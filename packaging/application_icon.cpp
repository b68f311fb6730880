#include "packaging/application_icon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

namespace tintmeter::packaging {

QIcon applicationIcon() {
    // Listing the resource directory keeps the sizes in one place, the build's list of PNGs; it
    // holds nothing else, so no name filter (a filter would bring in the regular-expression
    // engine, half a megabyte, for nothing).
    //
    // Each file is read by Qt's own PNG reader, named outright. Left to guess, as
    // QIcon::addFile does, Qt asks every image-format plugin installed whether it reads PNG,
    // loading each one with its libraries: a megabyte of memory and milliseconds of start-up
    // for an answer that cannot change.
    QIcon icon;
    QDirIterator images(QStringLiteral(":/tintmeter/icons"), QDir::Files);
    while (images.hasNext()) {
        QImageReader reader(images.next(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace tintmeter::packaging
