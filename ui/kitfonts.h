#pragma once

#include <QString>
#include <QStringList>

// The font families of the interface and of the symbol glyphs.
//
// macOS: the platform's system font for both designs. Elsewhere: Quicksand
// (a rounded sans serif, fonts-quicksand) for the rounded design and Inter
// (fonts-inter) for the default design, with the platform font as fallback.
// Symbols come from the Material Icons font (fonts-material-design-icons-
// iconfont). The files are looked up where they are installed and in the
// program's own font folders, and registered with the font database when the
// system's font configuration does not already list them.
namespace KitFonts {

// Registers the fonts that are found; safe to call repeatedly (the work is
// done once). Needs a QGuiApplication.
void ensureLoaded();

QString roundedFamily();
QString defaultFamily();
QString symbolFamily();
// Whether the symbol font is available (false: SymbolIcon draws nothing but
// keeps its size).
bool hasSymbolFont();

// Folders searched for font files, in order.
QStringList searchFolders();

} // namespace KitFonts
