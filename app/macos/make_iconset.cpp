// make_iconset PICTURE.svg FOLDER.iconset
//
// Draws the program's artwork at every size of a macOS application icon
// into FOLDER.iconset; the bundle's build then runs
// `iconutil -c icns -o NAME.icns FOLDER.iconset` (app/CMakeLists.txt).
#include "iconset.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make_iconset PICTURE.svg FOLDER.iconset\n");
        return 2;
    }
    QString error;
    if (!Iconset::write(arguments.at(1), arguments.at(2), &error)) {
        std::fprintf(stderr, "make_iconset: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
