#include "packaging/application_icon.h"

#include <QDirIterator>

namespace tintmeter::packaging {

QIcon applicationIcon() {
    // Listing the resource directory keeps the sizes in one place, the build's list of PNGs;
    // addFile without a size reads each one's size from the file.
    QIcon icon;
    QDirIterator images(QStringLiteral(":/tintmeter/icons"), {QStringLiteral("*.png")},
                        QDir::Files);
    while (images.hasNext()) {
        icon.addFile(images.next());
    }
    return icon;
}

} // namespace tintmeter::packaging
