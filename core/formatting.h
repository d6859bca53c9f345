#pragma once

#include <QDateTime>
#include <QString>

// Texts shared by every screen of both programs.
namespace Formatting {

// The byte-count text of every size the program shows: decimal units
// (1 kB = 1,000 bytes), the unit chosen by magnitude, the number written in
// the user's locale.
QString byteCount(qint64 bytes);

// The relative date phrase for `date` seen from `now`, unit names written out
// in full ("2 giorni fa", "tra 3 ore"), in the interface language.
QString relativeDate(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace Formatting
