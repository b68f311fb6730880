#include "app/forms/application.h"

#include <QStyle>
#include <QStyleFactory>
#include <cstdlib>

namespace tintmeter::forms {

TApplication::TApplication(const char* programName)
    : argv_{const_cast<char*>(programName), nullptr}, qt_(argc_, argv_) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
}

int TApplication::Run() {
    TForm* main = mainForm();
    if (main == nullptr) {
        return 0;
    }
    main->show();
    // Without a window manager (a bare X server) nobody else would give the window the focus,
    // and typed keys would reach nothing.
    main->activateWindow();
    return QApplication::exec();
}

bool displayAvailable() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The desktop is part of the system there, and nothing in the environment names it.
    return true;
#else
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
#endif
}

} // namespace tintmeter::forms
