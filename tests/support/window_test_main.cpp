// The window's tests run in an application set up as the program sets up its own (Qt given the
// program's name only, the Fusion look). The offscreen platform is the default, so no display
// is needed, not even for test discovery at build time.
#include "app/forms/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tintmeter::forms::TApplication application(argv[0]);
    application.Initialize();
    // A test closes the window and then opens the next; the application must not quit between.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
