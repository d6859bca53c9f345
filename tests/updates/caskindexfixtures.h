#pragma once

// What the cask index's test files share, written once: the files are
// compiled several to a compiler run.

#include "architecturesupport.h"
#include "localhttpserver.h"
#include "updatesourceenvironment.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// The time the index is read at.
inline const QDateTime caskNoon(QDate(2024, 5, 6), QTime(12, 0), Qt::UTC);

// A digest of 64 `c`s.
inline QString caskDigest(char c)
{
    return QString(64, QLatin1Char(c));
}

// The bytes of a file of data/.
inline QByteArray caskFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cask index of `server` (under "/brew"), with its cache file in `dir`,
// for an Intel Mac on macOS 15.1 at caskNoon.
inline UpdateSourceEnvironment caskEnvironment(const LocalHttpServer &server, const QTemporaryDir &dir)
{
    UpdateSourceEnvironment e;
    e.tls = TestCertificate::shared().trustingConfiguration();
    e.addresses.caskIndex = server.url("/brew");
    e.caskIndexLimits = {1500, 3000, 1024 * 1024};
    e.systemVersion = QStringLiteral("15.1.0");
    e.architecture = MacArchitecture::intel;
    e.clock = [] { return caskNoon; };
    e.caskCacheFile = dir.filePath(QStringLiteral("homebrew-casks.json"));
    return e;
}
