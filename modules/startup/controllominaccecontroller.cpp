#include "controllominaccecontroller.h"

#include "agentremoval.h"
#include "demodata.h"
#include "l10n.h"
#include "systemsettingslink.h"

namespace ControlloMinacce {

QList<HeroFeature> heroFeatures(bool canStopAgents)
{
    return {
        HeroFeature(QStringLiteral("list.bullet.clipboard"), Tidora::tr("Pattern noti, non firme aggiornate"),
                    Tidora::tr("Confronto su famiglie di adware documentate")),
        canStopAgents ? HeroFeature(QStringLiteral("stop.circle"), Tidora::tr("Fermato prima di rimuoverlo"),
                                    Tidora::tr("launchctl unload, poi Cestino"))
                      : HeroFeature(QStringLiteral("trash"), Tidora::tr("Spostato nel Cestino"),
                                    Tidora::tr("Qui non c'è launchctl per fermarlo prima")),
        HeroFeature(QStringLiteral("exclamationmark.triangle"), Tidora::tr("Non sostituisce un antivirus"),
                    Tidora::tr("Per una protezione completa serve un prodotto dedicato")),
    };
}

QString confirmMessageSuffix(bool canStopAgents, int count)
{
    if (!canStopAgents)
        return LaunchAgents::noLaunchctlSentence(count);
    return count > 1 ? Tidora::tr("Gli elementi verranno prima fermati, poi spostati nel Cestino.")
                     : Tidora::tr("L'elemento verrà prima fermato, poi spostato nel Cestino.");
}

CleaningModule::Options options(std::function<bool()> isShowcase)
{
    CleaningModule::Options options;
    options.moduleLogName = QString::fromUtf8(moduleLogName);
    options.wording = RemovalWording::trash();
    options.showcaseCategories = DemoData::tabShowcase(options.moduleLogName, isShowcase);
    options.actsOutSampleRemoval = true;
    return options;
}

CleaningModule::Scan scan(std::optional<QStringList> folders)
{
    return [folders](const CleaningModule::Progress &progress) {
        return ControlloMinacceEngine::scan(progress, folders.value_or(ControlloMinacceEngine::defaultFolders()));
    };
}

CleaningModule::Removal removal(LaunchAgents::RemovalServices services)
{
    return AgentRemoval::removal(
        [services](const QList<CleanableItem> &items) { return ControlloMinacceEngine::remove(items, services); });
}

} // namespace ControlloMinacce

ControlloMinacceController::ControlloMinacceController(QObject *parent)
    : CleaningModuleController(nullptr, ControlloMinacce::options(), ControlloMinacce::scan(),
                               ControlloMinacce::removal(), parent)
{
    if (SystemSettingsLink::isAvailable()) {
        m_openSettings = [](const QString &address) {
            SystemSettingsLink::open(address, QStringLiteral("ControlloMinacceView.openProfilesSettings"));
        };
    }
    setTitle(Tidora::tr("Controllo minacce"));
    setSubtitle(Tidora::tr("Cerca pattern noti di adware tra le voci di avvio automatico — non è un antivirus completo"));
    setEmptyIcon(QStringLiteral("checkmark.shield.fill"));
    setEmptyText(Tidora::tr("Nessun pattern di adware noto trovato tra le voci di avvio automatico."));
    // Whether a finding can be stopped before it moves is decided once, here.
    const bool canStopAgents = LaunchAgents::canStopAgents();
    setConfirmMessageSuffix(ControlloMinacce::confirmMessageSuffix(canStopAgents, 1));
    setConfirmMessageSuffixForMany(ControlloMinacce::confirmMessageSuffix(canStopAgents, 2));
    setHeroFeatures(ControlloMinacce::heroFeatures(canStopAgents));
    setShowsCleanLevels(false);
}

void ControlloMinacceController::setSettingsOpener(std::function<void(const QString &address)> opener)
{
    const bool could = canOpenSettings();
    m_openSettings = std::move(opener);
    if (canOpenSettings() != could)
        emit canOpenSettingsChanged();
}

QString ControlloMinacceController::profilesText() const
{
    if (!canOpenSettings()) {
        return Tidora::tr("Alcuni adware si installano come profilo invece che come voce di avvio. Su questo "
                          "sistema non ci sono profili di configurazione: il controllo guarda le voci di avvio.");
    }
    return Tidora::tr("Alcuni adware si installano come profilo invece che come voce di avvio. Controllali "
                      "direttamente nel pannello di sistema.");
}

void ControlloMinacceController::openProfilesSettings()
{
    if (m_openSettings)
        m_openSettings(QString::fromLatin1(SystemSettingsLink::profilesPane));
}
