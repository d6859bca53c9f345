#pragma once

#include <QByteArray>
#include <QStringView>

// Files written a piece at a time in JSON: the stored files that other
// programs read keep the very text Qt's JSON writer gives.
namespace JsonText {

// The characters of a JSON string holding `text`, in UTF-8, without the
// quotes: '"' and '\' escaped, the control characters as \b, \f, \n, \r,
// \t or \u00XX, everything else as it is.
void appendEscaped(QByteArray &out, QStringView text);

} // namespace JsonText
