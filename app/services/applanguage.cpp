/*
 * Turns a stored language choice into installed string tables and lets callers change the stored
 * choice. At start, a program's preferences are opened, the saved list is reduced to a choice, the
 * choice to a table code, and that code is installed; the language that results is kept in one
 * string shared by the whole process. Storing a choice writes preferences only, so the running
 * interface keeps its language until an install function is called again.
 */
#include "applanguage.h"

#include "l10n.h"
#include "translations.h"

#include <QCoreApplication>
#include <QStringList>

namespace AppLanguage {

namespace {

// The reference lets installInterfaceLanguageCode() replace the shared string; it starts as
// Italian, so interfaceLanguage() has an answer before any install.
QString &installedLanguage()
{
    static QString language = QString::fromLatin1(Translations::italian);
    return language;
}

} // namespace

QString localize(const QString &text)
{
    return Tidora::localize(text);
}

QList<Language> allCases()
{
    return {Language::System, Language::Italian, Language::English};
}

QString rawValue(Language language)
{
    switch (language) {
    case Language::Italian:
        return QStringLiteral("it");
    case Language::English:
        return QStringLiteral("en");
    case Language::System:
        break;
    }
    return QStringLiteral("system");
}

std::optional<Language> fromRawValue(const QString &raw)
{
    // Searching through rawValue() keeps the spellings in one place; a language left out of
    // allCases() would never be found here. The match is case-sensitive, so "IT" gives none.
    for (const Language language : allCases()) {
        if (rawValue(language) == raw)
            return language;
    }
    return std::nullopt;
}

QString title(Language language)
{
    switch (language) {
    case Language::Italian:
        return QStringLiteral("Italiano");
    case Language::English:
        return QStringLiteral("English");
    case Language::System:
        break;
    }
#if defined(Q_OS_MACOS)
    return Tidora::tr("Automatica (come il Mac)");
#else
    return Tidora::tr("Automatica (come il sistema)");
#endif
}

std::unique_ptr<QSettings> openDomain(const QString &domain)
{
    // "com.korvel.TidoraClean" -> organisation "korvel.com", application
    // "TidoraClean": the same store as AppSettings.
    const QStringList parts = domain.split(QLatin1Char('.'));
    // The menu-bar identifier has four parts: the first two give "korvel.com" and the rest are
    // rejoined as "TidoraClean.MenuBar", which keeps its store apart from the main program's.
    if (parts.size() >= 3) {
        const QString organisation = parts.at(1) + QLatin1Char('.') + parts.at(0);
        const QString application = QStringList(parts.mid(2)).join(QLatin1Char('.'));
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, domain, domain);
}

Language storedIn(const QSettings &domain)
{
    const QVariant value = domain.value(QString::fromLatin1(languagesKey));
    QStringList codes;
    switch (value.typeId()) {
    case QMetaType::QStringList:
        codes = value.toStringList();
        break;
    case QMetaType::QString: // a one-element list, as text-based stores write it
        codes = QStringList{value.toString()};
        break;
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList()) {
            // One entry that is not text discards the whole list, even when the first code is
            // valid.
            if (item.typeId() != QMetaType::QString)
                return Language::System;
            codes << item.toString();
        }
        break;
    default:
        return Language::System;
    }
    if (codes.isEmpty())
        return Language::System;
    // Only the first entry counts: "en-GB" becomes "en", while "fr-FR" followed by "en-US" gives
    // System.
    const QString code = codes.first().left(2);
    if (code == QLatin1String("it"))
        return Language::Italian;
    if (code == QLatin1String("en"))
        return Language::English;
    return Language::System;
}

void storeIn(QSettings &domain, Language language)
{
    const QString key = QString::fromLatin1(languagesKey);
    if (language == Language::System)
        domain.remove(key);
    else
        domain.setValue(key, QStringList{rawValue(language)});
    // Writes the change out now instead of at a later event-loop pass, so that another process can
    // read it.
    domain.sync();
}

Language current()
{
    return storedIn(*openDomain(QString::fromLatin1(mainDomain)));
}

void apply(Language language)
{
    for (const char *domain : {mainDomain, menuBarDomain})
        storeIn(*openDomain(QString::fromLatin1(domain)), language);
}

QString interfaceLanguageCode(Language language)
{
    switch (language) {
    case Language::Italian:
        return QString::fromLatin1(Translations::italian);
    case Language::English:
        return QString::fromLatin1(Translations::english);
    case Language::System:
        break;
    }
    return Translations::systemLanguage();
}

QString installInterfaceLanguage(const QString &domain)
{
    return installInterfaceLanguageCode(interfaceLanguageCode(storedIn(*openDomain(domain))));
}

// The return value can differ from the request: asking for "en" when the install fails gives "it".
QString installInterfaceLanguageCode(const QString &code)
{
    // Without string tables the interface shows the Italian source texts.
    installedLanguage() = Translations::install(code) ? code : QString::fromLatin1(Translations::italian);
    return installedLanguage();
}

QString interfaceLanguage()
{
    return installedLanguage();
}

} // namespace AppLanguage
