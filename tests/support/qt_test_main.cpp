// The main of test programs that need Qt for the whole run (widgets, pixmaps), which
// gtest_main does not set up. They run on the offscreen platform, whatever the calling shell
// names, so that neither they nor test discovery at build time need a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
