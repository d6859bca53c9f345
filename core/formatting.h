#pragma once

#include <QDateTime>
#include <QString>

#include <QLocale>

// Texts shared by every screen of both programs.
namespace Formatting {

// The locale of the interface language, which every date, time and number
// shown follows (not the system's locale, which may be another language or
// "C"). It is the process's default locale (QLocale()), which
// setInterfaceLanguage() sets when the program installs its language; the
// system's locale before that.
QLocale locale();
// The locale of an interface language: "en" gives the system's own English
// variant when the system is English, else en_US; anything else it_IT.
QLocale localeForLanguage(const QString &languageCode, const QLocale &system = QLocale::system());
// Makes the locale of `languageCode` ("it" or "en") the default locale;
// called when the program installs its interface language, before it starts
// other threads.
void setInterfaceLanguage(const QString &languageCode);

// A time of day in the short style of locale(), hours and minutes only
// ("14:05", "2:05 PM"); HH:mm where the locale has no style of its own.
QString shortTime(const QTime &time);
inline QString shortTime(const QDateTime &dateTime) { return shortTime(dateTime.time()); }

// The byte-count text of every size the program shows: decimal units
// (1 kB = 1,000 bytes), the unit chosen by magnitude, the number written in
// the interface language's locale.
QString byteCount(qint64 bytes);

// `path` as the interface names a place in the home folder: the home
// folder written "~" ("~/Library/Caches"); any other path as it is.
QString homeShownPath(const QString &path);

// The relative date phrase for `date` seen from `now`, unit names written out
// in full ("2 giorni fa", "tra 3 ore"), in the interface language.
QString relativeDate(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace Formatting
