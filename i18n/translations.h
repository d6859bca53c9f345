#pragma once

#include <QString>

// The translators of the interface language. Italian is the language of the
// source texts; English comes from the string tables.
namespace Translations {

inline constexpr const char *italian = "it";
inline constexpr const char *english = "en";

// The interface language that follows the system: Italian or English,
// whichever comes first among the system's preferred languages; Italian when
// neither does.
QString systemLanguage();

// Installs the translators of `language` ("it" or "en") into the running
// application, replacing those installed before. Returns false when the
// language has no string tables.
bool install(const QString &language);

// The language last passed to install() ("it" or "en"); empty before the
// first install.
QString installedLanguage();

} // namespace Translations
