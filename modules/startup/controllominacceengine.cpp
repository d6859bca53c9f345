#include "controllominacceengine.h"

#include "cleaningmodulecontroller.h"
#include "l10n.h"

#include <QDir>

namespace ThreatDatabase {

const QStringList &patterns()
{
    static const QStringList names = {
        QStringLiteral("genieo"),       QStringLiteral("installmac"),   QStringLiteral("conduit"),
        QStringLiteral("crossrider"),   QStringLiteral("vsearch"),      QStringLiteral("pirrit"),
        QStringLiteral("myshopcoupon"), QStringLiteral("resulthost"),   QStringLiteral("searchbaron"),
        QStringLiteral("adload"),       QStringLiteral("bundlore"),     QStringLiteral("maxofferdeal"),
        QStringLiteral("operatormac"),  QStringLiteral("gosearches"),   QStringLiteral("mykotlerino"),
        QStringLiteral("downlite"),     QStringLiteral("macsearch"),    QStringLiteral("systemsearch"),
        QStringLiteral("webhelper"),    QStringLiteral("searchdaemon"), QStringLiteral("adservice"),
        QStringLiteral("mediaplayerapp"), QStringLiteral("spigot"),
    };
    return names;
}

bool matches(const QString &text)
{
    const QString lowered = text.toLower();
    for (const QString &pattern : patterns()) {
        if (lowered.contains(pattern))
            return true;
    }
    return false;
}

} // namespace ThreatDatabase

namespace ControlloMinacceEngine {

namespace {

constexpr const char *owner = "ControlloMinacceEngine";

QString folderName(const QString &folder)
{
    return QFileInfo(QDir::cleanPath(folder)).fileName();
}

} // namespace

QStringList defaultFolders()
{
    return {QDir::homePath() + QStringLiteral("/Library/LaunchAgents"), QStringLiteral("/Library/LaunchAgents"),
            QStringLiteral("/Library/LaunchDaemons")};
}

FolderScan scanFolder(const QString &folder)
{
    FolderScan result;
    const QString shownFolder = folderName(folder);
    for (const QFileInfo &entry : LaunchAgents::propertyLists(folder)) {
        ++result.examined;
        const QString label = LaunchAgents::label(entry);
        if (!ThreatDatabase::matches(label))
            continue;
        result.findings.append(CleanableItem::atPath(label + QStringLiteral(" (") + shownFolder + QLatin1Char(')'),
                                                     entry.filePath(), LaunchAgents::size(entry), true));
    }
    return result;
}

QString summary(int examined, int folders)
{
    return Tidora::tr("Esaminate %n voci di avvio in %1 cartelle", nullptr, examined).arg(folders);
}

QList<CleanableCategory> scanBlocking(const Progress &progress, const QStringList &folders)
{
    const auto report = [&progress](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };
    const int count = int(folders.size());
    const double divisor = qMax(count, 1);
    QList<CleanableItem> findings;
    int examined = 0;
    for (int i = 0; i < count; ++i) {
        report(i / divisor, Tidora::tr("Controllo %1…").arg(folderName(folders[i])));
        const FolderScan folder = scanFolder(folders[i]);
        findings.append(folder.findings);
        examined += folder.examined;
    }
    report(1.0, summary(examined, count));
    if (findings.isEmpty())
        return {};
    return {CleanableCategory(Tidora::tr("Elementi sospetti trovati"), QStringLiteral("exclamationmark.shield.fill"),
                              Tidora::tr("Corrispondono a pattern di adware noti. Verifica comunque prima di "
                                         "rimuovere: nessun controllo automatico è infallibile al 100%."),
                              findings, true)};
}

QFuture<QList<CleanableCategory>> scan(const Progress &progress, const QStringList &folders)
{
    return CleaningModule::onThreadPool(
        [folders](const CleaningModule::Progress &report) { return scanBlocking(report, folders); })(progress);
}

LaunchAgents::RemovalOutcome remove(const QList<CleanableItem> &items, const LaunchAgents::RemovalServices &services)
{
    return LaunchAgents::unloadThenTrash(items, QString::fromLatin1(owner), services);
}

} // namespace ControlloMinacceEngine
