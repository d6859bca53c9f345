#pragma once

#include <QList>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The interface language. Both programs are written in Italian; English
// comes from the string tables. The user may force Italian or English or
// follow the system. The choice is stored as the per-application language
// list "AppleLanguages" (["it"] or ["en"], no key for the system) in the
// preferences of the main program and in those of the menu-bar program;
// each program reads its own at start and installs its translators then.
namespace AppLanguage {

// The interface-language text of a stored or raw text whose key is the
// Italian text; the text itself when the string tables have no entry for it
// (Tidora::localize).
QString localize(const QString &text);

enum class Language { System, Italian, English };

inline constexpr const char *languagesKey = "AppleLanguages";
inline constexpr const char *mainDomain = "com.korvel.TidoraClean";
inline constexpr const char *menuBarDomain = "com.korvel.TidoraClean.MenuBar";

// System, Italian, English.
QList<Language> allCases();
// "system", "it", "en".
QString rawValue(Language language);
// The language of exactly one of the three raw values; none for any other text.
std::optional<Language> fromRawValue(const QString &raw);
// "Automatica (come il Mac)" (on other systems "Automatica (come il
// sistema)"; translated), "Italiano", "English".
QString title(Language language);

// The preferences domain of a program, by its identifier ("com.korvel.X" is
// the organisation korvel.com and the application X).
std::unique_ptr<QSettings> openDomain(const QString &domain);

// The language stored in one domain: the first code of "AppleLanguages" cut
// to two characters, "it" or "en"; System for anything else (no key, an
// empty list, a value that is not a list of texts).
Language storedIn(const QSettings &domain);
// Sets (Italian, English) or removes (System) "AppleLanguages" in one
// domain; no other key is touched.
void storeIn(QSettings &domain, Language language);

// The language stored for the main program.
Language current();
// Stores `language` in the main program's domain, then in the menu-bar
// program's.
void apply(Language language);

// The string-table language of a choice: "it" or "en"; the system's own
// preference between the two for System.
QString interfaceLanguageCode(Language language);
// Reads the language stored in `domain` and installs its translators into
// the running application. Returns the language now shown ("it" or "en").
// Each program calls it once at start, before it builds any interface.
QString installInterfaceLanguage(const QString &domain = QString::fromLatin1(mainDomain));
// Installs the translators of `code` ("it" or "en") whatever is stored, and
// makes it the interface language (tools that draw screens in a language).
QString installInterfaceLanguageCode(const QString &code);
// The language the interface is shown in: the one installed by
// installInterfaceLanguage(), "it" before that (the texts' own language).
QString interfaceLanguage();

} // namespace AppLanguage
