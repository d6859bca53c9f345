#include "agentibackgroundcontroller.h"

#include "agentremoval.h"
#include "demodata.h"
#include "l10n.h"

namespace AgentiBackground {

QList<HeroFeature> heroFeatures(bool canStopAgents)
{
    return {
        // The folder is shown as it is written, in every language.
        HeroFeature(QStringLiteral("person"), Tidora::tr("LaunchAgents personali"),
                    QStringLiteral("~/Library/LaunchAgents")),
        HeroFeature(QStringLiteral("lock.shield"), Tidora::tr("LaunchAgents di terze parti"),
                    Tidora::tr("Richiedono permessi admin")),
        canStopAgents ? HeroFeature(QStringLiteral("stop.circle"), Tidora::tr("Fermati prima di rimuoverli"),
                                    Tidora::tr("launchctl unload, poi Cestino"))
                      : HeroFeature(QStringLiteral("trash"), Tidora::tr("Spostati nel Cestino"),
                                    Tidora::tr("Qui non c'è launchctl per fermarli prima")),
    };
}

QString confirmMessageSuffix(bool canStopAgents, int count)
{
    if (!canStopAgents)
        return LaunchAgents::noLaunchctlSentence(count);
    return count > 1 ? Tidora::tr("Gli agenti verranno prima fermati, poi spostati nel Cestino.")
                     : Tidora::tr("L'agente verrà prima fermato, poi spostato nel Cestino.");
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

CleaningModule::Scan scan(std::optional<AgentiBackgroundEngine::Folders> folders)
{
    return [folders](const CleaningModule::Progress &progress) {
        return AgentiBackgroundEngine::scan(progress, folders.value_or(AgentiBackgroundEngine::defaultFolders()));
    };
}

CleaningModule::Removal removal(LaunchAgents::RemovalServices services)
{
    return AgentRemoval::removal(
        [services](const QList<CleanableItem> &items) { return AgentiBackgroundEngine::remove(items, services); });
}

} // namespace AgentiBackground

AgentiBackgroundController::AgentiBackgroundController(QObject *parent)
    : CleaningModuleController(nullptr, AgentiBackground::options(), AgentiBackground::scan(),
                               AgentiBackground::removal(), parent)
{
    setTitle(Tidora::tr("Agenti in background"));
    setSubtitle(Tidora::tr("Processi che le app avviano automaticamente insieme al sistema, senza comparire nel Dock"));
    setEmptyIcon(QStringLiteral("gearshape.2"));
    setEmptyText(Tidora::tr("Nessun agente di terze parti trovato"));
    // Whether an agent can be stopped before it moves is decided once, here.
    const bool canStopAgents = LaunchAgents::canStopAgents();
    setConfirmMessageSuffix(AgentiBackground::confirmMessageSuffix(canStopAgents, 1));
    setConfirmMessageSuffixForMany(AgentiBackground::confirmMessageSuffix(canStopAgents, 2));
    setHeroFeatures(AgentiBackground::heroFeatures(canStopAgents));
    setShowsCleanLevels(false);
}
