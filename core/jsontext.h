#pragma once

#include <QByteArray>
#include <QString>

// Files written a piece at a time in JSON: the stored files that other
// programs read keep the very text Qt's JSON writer gives.
namespace JsonText {

// A JSON string holding `text`, quotes included, in UTF-8: '"' and '\'
// escaped, the control characters as \b, \f, \n, \r, \t or \u00XX, a
// surrogate without its partner, which has no UTF-8 form, as \uXXXX (so
// another writer's "\ud800" escape, read back as it was, is written as it
// was), everything else as it is.
void appendString(QByteArray &out, const QString &text);

} // namespace JsonText
