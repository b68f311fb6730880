/*
 * Takes parsed runs through the analysis and the layout to a figure, writes that as PNG or SVG,
 * and reads the result back with Qt's own readers. The PNG tests judge by pixels, looking for the
 * threshold's red, while the SVG test counts elements. The PNG writer hands back an error text or
 * nothing, so a false result means success.
 */
#include "threshold/analysis.h"
#include "threshold/plot.h"
#include "threshold/plot_png.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fstream>

namespace tintmeter::threshold {
namespace {

// Five runs with mixed answers around the middle levels, so the analysis gets past its early
// verdicts to a fit and a bootstrap. The dash in the second run leaves its level with four
// answers, enough for a point of its own.
Analysis placed() {
    const ParsedRuns parsed =
        parseRuns("NNNNNNYNYYYYY\nNNNN-NNYYYYYY\nNNNNNYNNYYYYY\nNNNNNNNYNYYYY\nNNNYNNNYYYYYY\n");
    return analyse(parsed.runs, {}, {200, 1});
}

// The plot's red, used only by the threshold and its interval.
bool hasThresholdRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White and grey fail on green and blue, so a light background does not count; one
            // matching pixel is enough.
            if (c.red() > 180 && c.green() < 70 && c.blue() < 70) {
                return true;
            }
        }
    }
    return false;
}

TEST(Plot, PngDecodesAtTheFiguresSize) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("plot.png").toStdString();
    const plot::Figure figure = plot::layOut(placed());
    ASSERT_FALSE(plot::writePng(figure, path));
    QImageReader reader(QString::fromStdString(path));
    // Asked before read(), since a reader that has used up its only image may no longer name a
    // format.
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(plot::kWidth, plot::kHeight));
    EXPECT_TRUE(hasThresholdRed(image));
    EXPECT_GT(QFile(QString::fromStdString(path)).size(), 10000);
}

TEST(Plot, APlotWithoutThresholdHasNoThresholdMarks) {
    // All Y ends the analysis before any fit, so there is no curve to draw, yet each level has one
    // answer and hence a disc.
    const ParsedRuns parsed = parseRuns("YYYYYYYYYYYYY\n");
    const plot::Figure figure = plot::layOut(analyse(parsed.runs, {}, {200, 1}));
    QTemporaryDir dir;
    const std::string path = dir.filePath("plot.png").toStdString();
    ASSERT_FALSE(plot::writePng(figure, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(hasThresholdRed(image));
    EXPECT_EQ(figure.curves.size(), 0u);
    EXPECT_EQ(figure.discs.size(), 13u); // the points are there
}

TEST(Plot, SvgIsWellFormedAtTheFiguresSizeWithAPointPerAnsweredLevel) {
    const Analysis analysis = placed();
    const std::string svg = plot::toSvg(plot::layOut(analysis));
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int circles = 0, polylines = 0, texts = 0;
    QString width, height;
    // atEnd() also turns true on a parse error, so malformed XML ends the loop and hasError()
    // below tells the two cases apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("svg")) {
            width = xml.attributes().value("width").toString();
            height = xml.attributes().value("height").toString();
        }
        circles += xml.name() == QLatin1String("circle") ? 1 : 0;
        polylines += xml.name() == QLatin1String("polyline") ? 1 : 0;
        texts += xml.name() == QLatin1String("text") ? 1 : 0;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(width, QString::number(plot::kWidth));
    EXPECT_EQ(height, QString::number(plot::kHeight));
    EXPECT_EQ(circles, 13 + 1); // the levels' points and the threshold's mark
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(texts, 5 + 13 + 2 + 2); // proportion ticks, levels, axis titles, title and legend
}

TEST(Plot, WritingToAMissingDirectorySaysSo) {
    const auto error = plot::writePng(plot::layOut(placed()), "/nonexistent/dir/plot.png");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("/nonexistent/dir/plot.png"), std::string::npos);
}

} // namespace
} // namespace tintmeter::threshold
