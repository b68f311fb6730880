// The icon the window shows comes from pixels the build decoded from the committed PNGs; a
// missing size, images laid out at the wrong offsets or a wrong byte order show up here.
#include "app/icon/application_icon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::vector<int> declaredSizes() {
    std::vector<int> sizes;
    std::istringstream list(TINTMETER_TEST_ICON_SIZES);
    for (int size = 0; list >> size;) {
        sizes.push_back(size);
    }
    return sizes;
}

TEST(ApplicationIcon, OffersEveryRenderedSizeAsItsOwnPixmap) {
    const QIcon icon = tintmeter::app::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> expected;
    for (int size : declaredSizes()) {
        expected.append(QSize(size, size));
    }
    ASSERT_GE(expected.size(), 8);
    QList<QSize> available = icon.availableSizes();
    std::sort(available.begin(), available.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(available, expected);

    for (QSize size : expected) {
        const QPixmap pixmap = icon.pixmap(size);
        EXPECT_EQ(pixmap.size(), size);
        // Drawn on a rounded tile: see-through corners, an opaque middle.
        const QImage image = pixmap.toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width();
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
    }
}

TEST(ApplicationIcon, EverySizeIsItsPngPixelForPixel) {
    const QIcon icon = tintmeter::app::applicationIcon();
    for (int size : declaredSizes()) {
        QImageReader reader(QStringLiteral(TINTMETER_TEST_ICON_DIR "/tintmeter-%1.png").arg(size));
        const QImage png = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(png.isNull()) << reader.errorString().toStdString();
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(png.format());
        EXPECT_EQ(shown, png) << size;
    }
}

} // namespace
