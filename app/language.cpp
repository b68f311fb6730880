#include "app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

namespace tintmeter::app {

namespace {

// Where the build puts the compiled translations among the program's resources, and how each is
// named: tintmeter_de.qm.
const QString kDirectory = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("tintmeter_");
const QString kSuffix = QStringLiteral(".qm");

// Owned by the application object, which outlives every window.
QPointer<QTranslator> installed;

} // namespace

QStringList translatedLanguages() {
    QStringList languages;
    const QStringList files =
        QDir(kDirectory).entryList({kPrefix + u'*' + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        languages << file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
    }
    return languages;
}

QString resolveLanguage(const QString& code) {
    // A POSIX locale's encoding and modifier say nothing of the language: de_DE.UTF-8@euro.
    const QString name = code.section(u'.', 0, 0).section(u'@', 0, 0);
    QStringList parts = QString(name).replace(u'-', u'_').split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return {};
    }
    parts.first() = parts.first().toLower();
    if (parts.first() == kSourceLanguage) {
        return kSourceLanguage.toString();
    }
    const QStringList available = translatedLanguages();
    // The most particular first: de_Latn_AT, de_Latn, de.
    for (qsizetype kept = parts.size(); kept > 0; --kept) {
        const QString candidate = parts.first(kept).join(u'_');
        if (available.contains(candidate)) {
            return candidate;
        }
    }
    return {};
}

QString chooseLanguage(const QStringList& uiLanguages) {
    for (const QString& code : uiLanguages) {
        if (QString language = resolveLanguage(code); !language.isEmpty()) {
            return language;
        }
    }
    return kSourceLanguage.toString();
}

void installLanguage(const QString& language) {
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == kSourceLanguage) {
        return;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(kPrefix + language + kSuffix, kDirectory) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace tintmeter::app
