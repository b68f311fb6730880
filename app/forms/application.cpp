#include "app/forms/application.h"

#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

namespace tintmeter::forms {

namespace {

// What Qt says while it starts on the platform, held back until it is known whether a window can
// be opened at all.
struct StartWatch {
    QtMessageHandler previous = nullptr;
    QStringList said;
    QStringList heldBack; // the same, formatted as Qt would have written them
};
StartWatch* watch = nullptr;

void watchPlatformStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    switch (type) {
    case QtFatalMsg: {
        const QByteArray line = platformFailureLine(watch->said, text).toLocal8Bit();
        std::fprintf(stderr, "tintmeter: %s\n", line.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    case QtInfoMsg: // Qt 6.4 reports a plugin that would not start as information
    case QtWarningMsg:
    case QtCriticalMsg:
        watch->said.append(text);
        watch->heldBack.append(qFormatLogMessage(type, context, text));
        return;
    case QtDebugMsg:
        watch->previous(type, context, text);
        return;
    }
}

} // namespace

TApplication::PlatformStart::PlatformStart() {
    watch = new StartWatch;
    watch->previous = qInstallMessageHandler(watchPlatformStart);
}

TApplication::PlatformStart::~PlatformStart() {
    done();
}

void TApplication::PlatformStart::done() {
    if (watch == nullptr) {
        return;
    }
    qInstallMessageHandler(watch->previous);
    // Qt found a platform after all (a Wayland session without Qt's Wayland plugin falls back
    // to XWayland): what it said on the way is worth seeing, as it would have been.
    for (const QString& message : std::as_const(watch->heldBack)) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    delete watch;
    watch = nullptr;
}

TApplication::TApplication(const char* programName)
    : argv_{const_cast<char*>(programName), nullptr}, qt_(argc_, argv_) {
    platformStart_.done();
}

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

QString platformFailureLine(const QStringList& said, const QString& fatal) {
    // Qt 6's own words; a message that reads otherwise is passed on as it stands.
    static const QRegularExpression notInstalled(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
    static const QRegularExpression didNotStart(QStringLiteral(
        "Could not load the Qt platform plugin \"([^\"]+)\".*even though it was found"));
    static const QRegularExpression noXDisplay(
        QStringLiteral("could not connect to display ?(.*)"));

    QStringList reasons;
    for (const QString& message : said) {
        const QString text = message.trimmed();
        if (const auto match = notInstalled.match(text); match.hasMatch()) {
            const QString plugin = match.captured(1);
            reasons.append(
                QStringLiteral("Qt's platform plugin \"%1\" is not installed").arg(plugin));
            if (plugin.startsWith(QLatin1String("wayland"))) {
                reasons.last() += QStringLiteral(" (package qt6-wayland)");
            }
        } else if (const auto match = didNotStart.match(text); match.hasMatch()) {
            // Follows the reason it gave just before, if any.
            if (reasons.isEmpty()) {
                reasons.append(
                    QStringLiteral("Qt's platform \"%1\" did not start").arg(match.captured(1)));
            }
        } else if (const auto match = noXDisplay.match(text); match.hasMatch()) {
            const QString display = match.captured(1).trimmed();
            reasons.append(
                display.isEmpty()
                    ? QStringLiteral("no X display is set")
                    : QStringLiteral("could not connect to the X display %1").arg(display));
        } else if (!text.isEmpty()) {
            reasons.append(text.section(u'\n', 0, 0));
        }
    }
    if (reasons.isEmpty()) {
        reasons.append(fatal.trimmed().section(u'\n', 0, 0));
    }
    return QStringLiteral("cannot open a window: ") + reasons.join(QStringLiteral("; "));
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
