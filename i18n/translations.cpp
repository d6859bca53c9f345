/*
 * Chooses the interface language and swaps the application's Qt translators for it, keeping the
 * translators and the last language in statics made at first use.
 */
#include "translations.h"

#include "formatting.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace Translations {

namespace {

std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

QString &lastLanguage()
{
    static QString language;
    return language;
}

} // namespace

QString systemLanguage()
{
    // Each tag is cut to its language part: "en-US" and "en_US" both give "en". With fr-FR, en-GB,
    // it-IT the French tag is passed over and "en" is returned.
    for (const QString &tag : QLocale::system().uiLanguages()) {
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String(italian) || language == QLatin1String(english))
            return language;
    }
    return QString::fromLatin1(italian);
}

bool install(const QString &language)
{
    // The application holds plain pointers to the translators, so each is withdrawn before clear()
    // destroys it.
    for (auto &translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    lastLanguage() = language;
    // Dates, times and sizes follow the interface language, not the system.
    Formatting::setInterfaceLanguage(language);

    const QDir tables(QStringLiteral(":/i18n/") + language);
    // Sorted by name, so the order of installation is fixed. Qt asks the translator installed last
    // first: on a text found in two tables, the later file name wins.
    const QStringList files = tables.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(tables.filePath(file)) && QCoreApplication::installTranslator(translator.get()))
            installed().push_back(std::move(translator));
    }
    return !installed().empty();
}

QString installedLanguage()
{
    return lastLanguage();
}

} // namespace Translations
