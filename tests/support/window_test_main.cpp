// The window's tests run in an application set up as the program sets up its own (Qt given the
// program's name only, the Fusion look), on the offscreen platform whatever the calling shell
// names, so no display is needed, not even for test discovery at build time.
#include "app/forms/application.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // One screen of 1920 x 1200 at 96 dpi, where the window fits as described (the offscreen
    // platform's own screen, 800 x 600, would shrink it to fit).
    const QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, )"
                     R"("height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <
            0) {
        qFatal("cannot write the offscreen screen's configuration");
    }
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    tintmeter::forms::TApplication application(argv[0]);
    application.Initialize();
    // A test closes the window and then opens the next; the application must not quit between.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
