#pragma once

// A stand-in for the main program in the menu-bar tests: a script that writes
// its arguments, one line per start, to a record file.

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace FakeMainProgram {

inline bool write(const QString &path, const QString &record)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(record) + "'\n");
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The recorded starts, once there are `wanted` of them or after 10 seconds.
inline QStringList recordedLines(const QString &record, int wanted)
{
    QDeadlineTimer deadline(10000);
    QStringList lines;
    while (!deadline.hasExpired()) {
        QFile file(record);
        if (file.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= wanted)
                break;
        }
        QTest::qWait(20);
    }
    return lines;
}

} // namespace FakeMainProgram
