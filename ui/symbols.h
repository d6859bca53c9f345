#pragma once

#include <QString>
#include <QStringList>

// The table from a system symbol name ("trash", "checkmark.seal.fill", ...)
// to a glyph of the symbol font (Material Icons, Apache 2.0). Screens name
// symbols by their system names; SymbolIcon draws them. A name that the
// table does not know gets a neutral square, never nothing.
namespace Symbols {

// The code point of `name`'s glyph, or 0 when the table has no entry.
char32_t codePoint(const QString &name);
// Whether the table has an entry for `name`.
bool contains(const QString &name);
// The text that draws `name` in the symbol font (the neutral glyph for an
// unknown name).
QString glyph(const QString &name);
// The code point drawn for an unknown name.
char32_t fallbackCodePoint();
// Every name of the table, sorted.
QStringList names();

} // namespace Symbols
