#include "agentibackgroundengine.h"

#include "cleaningmodulecontroller.h"
#include "l10n.h"

#include <QDir>

namespace AgentiBackgroundEngine {

namespace {

constexpr const char *systemLabelPrefix = "com.apple.";
constexpr const char *owner = "AgentiBackgroundEngine";

} // namespace

Folders defaultFolders()
{
    return Folders{QDir::homePath() + QStringLiteral("/Library/LaunchAgents"), QStringLiteral("/Library/LaunchAgents")};
}

QList<CleanableItem> scanFolder(const QString &folder)
{
    QList<CleanableItem> items;
    for (const QFileInfo &entry : LaunchAgents::propertyLists(folder)) {
        const QString name = LaunchAgents::label(entry);
        if (name.startsWith(QLatin1String(systemLabelPrefix), Qt::CaseSensitive))
            continue;
        items.append(CleanableItem::atPath(name, entry.filePath(), LaunchAgents::size(entry), false));
    }
    LaunchAgents::sortByName(items);
    return items;
}

QString summary(int count)
{
    return Tidora::tr("Esaminati %n agenti di avvio, esclusi quelli di sistema", nullptr, count);
}

QList<CleanableCategory> scanBlocking(const Progress &progress, const Folders &folders)
{
    const auto report = [&progress](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };
    report(0.2, Tidora::tr("Controllo i tuoi agenti…"));
    const QList<CleanableItem> user = scanFolder(folders.user);
    report(0.6, Tidora::tr("Controllo gli agenti di terze parti…"));
    const QList<CleanableItem> allUsers = scanFolder(folders.allUsers);
    report(1.0, summary(int(user.size() + allUsers.size())));

    QList<CleanableCategory> categories;
    if (!user.isEmpty())
        categories.append(CleanableCategory(Tidora::tr("I tuoi agenti"), QStringLiteral("person.crop.circle"),
                                            std::nullopt, user, false));
    if (!allUsers.isEmpty())
        categories.append(CleanableCategory(
            Tidora::tr("Agenti di terze parti (tutti gli utenti)"), QStringLiteral("gearshape.2"),
            Tidora::tr("Richiedono i permessi di amministratore: se la rimozione non riesce, prova a ripetere "
                       "l'operazione da un account admin."),
            allUsers, false));
    return categories;
}

QFuture<QList<CleanableCategory>> scan(const Progress &progress, const Folders &folders)
{
    return CleaningModule::onThreadPool(
        [folders](const CleaningModule::Progress &report) { return scanBlocking(report, folders); })(progress);
}

LaunchAgents::RemovalOutcome remove(const QList<CleanableItem> &items, const LaunchAgents::RemovalServices &services)
{
    return LaunchAgents::unloadThenTrash(items, QString::fromLatin1(owner), services);
}

} // namespace AgentiBackgroundEngine
