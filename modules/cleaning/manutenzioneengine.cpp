#include "manutenzioneengine.h"

#include "activitynames.h"
#include "l10n.h"
#include "privilegedcommandrunner.h"

namespace MaintenanceEngine {

const QList<MaintenanceAction> &actions()
{
    static const QList<MaintenanceAction> list = {
        MaintenanceAction(
            Tidora::tr(ActivityNames::actionSvuotaCacheDns),
            Tidora::tr("Cancella gli indirizzi dei siti memorizzati temporaneamente: utile se un sito non si carica "
                       "più correttamente dopo un cambio di server."),
            QStringLiteral("network"), std::nullopt,
            Tidora::tr("Svuotare la cache DNS? Verrà chiesta la password di amministratore."), true, flushDNSCache),
        MaintenanceAction(
            Tidora::tr(ActivityNames::actionReindicizzaSpotlight),
            Tidora::tr("Ricostruisce da zero l'indice di ricerca del Mac: utile se Spotlight non trova più file che "
                       "esistono davvero."),
            QStringLiteral("magnifyingglass.circle"),
            Tidora::tr("Il Mac potrebbe rallentare per qualche ora mentre l'indice viene ricostruito in background."),
            Tidora::tr("Ricostruire l'indice Spotlight del disco principale? Verrà chiesta la password di "
                       "amministratore."),
            true, reindexSpotlight),
        MaintenanceAction(
            Tidora::tr(ActivityNames::actionEliminaSnapshotLocali),
            Tidora::tr("Rimuove le copie di backup temporanee salvate sul disco interno (non i backup sul disco "
                       "esterno o di rete), liberando spazio."),
            QStringLiteral("clock.arrow.2.circlepath"), std::nullopt,
            Tidora::tr("Eliminare gli snapshot locali di Time Machine? Verrà chiesta la password di amministratore."),
            true, thinLocalSnapshots),
    };
    return list;
}

QString logAction(const MaintenanceAction &action)
{
    // The cards show the titles translated; the log keeps them in Italian.
    static const char *const fixedTitles[] = {ActivityNames::actionSvuotaCacheDns,
                                              ActivityNames::actionReindicizzaSpotlight,
                                              ActivityNames::actionEliminaSnapshotLocali};
    const QList<MaintenanceAction> &table = actions();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table[i].id == action.id)
            return QString::fromUtf8(fixedTitles[i]);
    }
    return action.title;
}

std::pair<bool, QString> runAdminCommand(const QString &command, const char *successText)
{
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::runAsAdministrator(command);
    if (result.success)
        return {true, Tidora::tr(successText)};
    if (result.errorMessage)
        return {false, *result.errorMessage};
    return {false, Tidora::tr("Operazione non riuscita.")};
}

std::pair<bool, QString> flushDNSCache()
{
    return runAdminCommand(QString::fromLatin1(flushDNSCacheCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Cache DNS svuotata."));
}

std::pair<bool, QString> reindexSpotlight()
{
    return runAdminCommand(QString::fromLatin1(reindexSpotlightCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Ricostruzione dell'indice avviata (proseguirà in background)."));
}

std::pair<bool, QString> thinLocalSnapshots()
{
    return runAdminCommand(QString::fromLatin1(thinLocalSnapshotsCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Snapshot locali rimossi (dove presenti)."));
}

} // namespace MaintenanceEngine
