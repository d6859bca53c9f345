/*
 * Runs three system maintenance commands with administrator rights and turns their results into
 * texts for the screen and the activity log. The table built by actions() fixes a row order that
 * toolsOfRow() and the titles in logAction() share. Each perform function hands its command line
 * to runAdminCommand(), which returns a success flag and a text; runText() takes such a pair and,
 * for a failure, asks failureReason() for a sentence a user can understand. The perform functions
 * do not look for their tools, so isAvailable() has to be asked before a run.
 */
#include "manutenzioneengine.h"

#include "activitynames.h"
#include "l10n.h"
#include "privilegedcommandrunner.h"
#include "tooltable.h"

#include <QFileInfo>

namespace MaintenanceEngine {

namespace {

// The tools each command line runs, in the order of actions().
const QStringList &toolsOfRow(qsizetype row)
{
    // Each row must agree with the command line of the same action: the first has two programs
    // because flushDNSCacheCommand runs dscacheutil and then killall. A program added to a command
    // line but not here would go unnoticed by missingTools().
    static const QList<QStringList> tools = {
        {QStringLiteral("/usr/bin/dscacheutil"), QStringLiteral("/usr/bin/killall")},
        {QStringLiteral("/usr/bin/mdutil")},
        {QStringLiteral("/usr/bin/tmutil")},
    };
    // The row is not checked here: requiredTools() calls this only after ruling out the -1 of
    // rowOf().
    return tools[row];
}

// The row of `action` in actions(), or -1.
qsizetype rowOf(const MaintenanceAction &action)
{
    const QList<MaintenanceAction> &table = actions();
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Only the id counts, so a copy of a table entry still finds its row, while an action with
        // the same title but another id gives -1.
        if (table[i].id == action.id)
            return i;
    }
    return -1;
}

// `text` without blank lines and without whitespace at the end of its lines
// (a system's error text usually ends with a line break).
QString withoutBlankLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString kept = line;
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        // Indentation survives, because only the end of a line is cut: "error  \n\n  detail\n"
        // becomes "error\n  detail".
        if (!kept.trimmed().isEmpty())
            lines.push_back(kept);
    }
    return lines.join(QLatin1Char('\n'));
}

bool containsAny(const QString &text, std::initializer_list<const char *> needles)
{
    for (const char *needle : needles) {
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

const QList<MaintenanceAction> &actions()
{
    // A new action needs an entry at the same position in toolsOfRow() and in the fixedTitles of
    // logAction(), since both are indexed with the row found in this list.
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
    // The row indexes fixedTitles directly, so that array must have as many entries as actions(),
    // in the same order.
    const qsizetype row = rowOf(action);
    return row >= 0 ? QString::fromUtf8(fixedTitles[row]) : action.title;
}

QStringList requiredTools(const MaintenanceAction &action)
{
    const qsizetype row = rowOf(action);
    return row >= 0 ? toolsOfRow(row) : QStringList();
}

QStringList missingTools(const MaintenanceAction &action)
{
    QStringList missing;
    for (const QString &tool : requiredTools(action)) {
        if (!ToolTable::isAvailable(tool))
            missing.push_back(QFileInfo(tool).fileName());
    }
    return missing;
}

bool isAvailable(const MaintenanceAction &action)
{
    // An action outside the table has no listed tools, so nothing can be missing and it counts as
    // available.
    return missingTools(action).isEmpty();
}

std::pair<bool, QString> runAdminCommand(const QString &command, const char *successText)
{
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::runAsAdministrator(command);
    if (result.success)
        return {true, Tidora::tr(successText)};
    // A missing message and one made only of blank lines both end as empty text here, and the
    // general sentence is returned instead; runText() recognises that sentence as carrying no
    // reason.
    const QString error = result.errorMessage ? withoutBlankLines(*result.errorMessage) : QString();
    if (!error.isEmpty())
        return {false, error};
    return {false, Tidora::tr("Operazione non riuscita.")};
}

// The order of the checks decides when a text matches several groups. "Error executing command as
// another user: Request dismissed" contains a phrase of the cancelled group and one of the
// permission group; the cancelled group is asked first, so the user reads that the prompt was
// cancelled, not that rights were refused.
QString failureReason(const QString &systemText)
{
    // The prompt closed without a password: osascript's "User canceled.
    // (-128)", polkit's "Request dismissed".
    if (containsAny(systemText, {"User canceled", "User cancelled", "(-128)", "Request dismissed"}))
        return Tidora::tr("la richiesta della password di amministratore è stata annullata");
    // No administrator rights: polkit cannot be reached or has no agent to
    // ask ("Error getting authority: ...", "No authentication agent found"),
    // or refused ("Not authorized"); a wrong password on macOS.
    if (containsAny(systemText, {"authority", "authentication agent", "Not authorized", "Authentication failed",
                                 "Authorization failed", "Error executing command as another user",
                                 "password was incorrect", "(-60005)", "(-60007)"}))
        return Tidora::tr("non è stato possibile ottenere i permessi di amministratore");
    // The shell, or the start of the prompt tool, did not find a program.
    if (containsAny(systemText, {"command not found", ": not found", "No such file or directory"}))
        return Tidora::tr("uno strumento che il comando usa non è presente su questo sistema");
    // Asked after the permission group, so this covers a refusal met by the command itself only
    // when no phrase about the administrator prompt is in the text.
    if (containsAny(systemText, {"Operation not permitted", "Permission denied"}))
        return Tidora::tr("il sistema non ha concesso il permesso di eseguire il comando");
    // An empty result makes runText() show the sentence that points to the activity log.
    return {};
}

RunText runText(bool success, const QString &detail)
{
    const QString text = withoutBlankLines(detail);
    if (success)
        return {text, text};
    // The runner's own words when the system said nothing.
    const QString noReason = Tidora::tr("Operazione non riuscita.");
    // The general sentences are compared both translated and in Italian, so they are recognised
    // whichever form arrives; otherwise they would be logged as if they were the system's own
    // message.
    if (text.isEmpty() || text == noReason || text == Tidora::tr("Comando non riuscito.")
        || text == QLatin1String("Operazione non riuscita.") || text == QLatin1String("Comando non riuscito."))
        return {noReason, noReason};
    const QString reason = failureReason(text);
    const QString shown =
        reason.isEmpty()
            ? Tidora::tr("Operazione non riuscita: il sistema ha segnalato un errore (il testo è nel Registro attività).")
            : Tidora::tr("Operazione non riuscita: %1.").arg(reason);
    // Both values go into one arg() call, which replaces the markers in a single pass: a "%2" that
    // happens to be in the system's text stays as it is.
    return {shown, Tidora::tr("%1 Messaggio del sistema: %2").arg(shown, text)};
}

std::pair<bool, QString> flushDNSCache()
{
    // The semicolon in the command line lets killall run whatever dscacheutil returned. The
    // success text is only marked for translation here; runAdminCommand() translates it.
    return runAdminCommand(QString::fromLatin1(flushDNSCacheCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Cache DNS svuotata."));
}

std::pair<bool, QString> reindexSpotlight()
{
    // Success means that the rebuild was started, not that the index is complete, and the text
    // says so.
    return runAdminCommand(QString::fromLatin1(reindexSpotlightCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Ricostruzione dell'indice avviata (proseguirà in background)."));
}

std::pair<bool, QString> thinLocalSnapshots()
{
    return runAdminCommand(QString::fromLatin1(thinLocalSnapshotsCommand),
                           QT_TRANSLATE_NOOP("Tidora", "Snapshot locali rimossi (dove presenti)."));
}

} // namespace MaintenanceEngine
