#include "privacycontroller.h"

#include "demodata.h"
#include "demomode.h"
#include "l10n.h"
#include "privacyengine.h"
#include "privacyremoval.h"
#include "removalreason.h"

#include <algorithm>

namespace Privacy {

QString resultMessage(int movedCount)
{
    if (movedCount == 0)
        return Tidora::tr("Nessun elemento spostato: verifica di aver chiuso i browser interessati");
    return Tidora::tr("%n elementi spostati nel Cestino", nullptr, movedCount);
}

QString nothingMovedMessage(const CleaningModule::RemovalResult &result)
{
    // The hint to close the browsers is a guess: it stands only where the
    // lines below name no cause for something that did not move (the system
    // named none, as for a file a browser holds, or the item left its place
    // meanwhile). Where every cause is named, it would mislead.
    const bool causeUnknown =
        result.notMovedCount() > result.failed.size()
        || std::any_of(result.failed.cbegin(), result.failed.cend(),
                       [](const CleaningModule::FailedItem &item) { return item.reason.isEmpty(); });
    return causeUnknown ? resultMessage(0) : CleaningModule::nothingMovedMessage(RemovalWording::trash());
}

CleaningModule::RemovalOutcome removalOutcome(const TrashService::Outcome &moved)
{
    CleaningModule::RemovalOutcome outcome(moved);
    for (CleaningModule::FailedItem &failed : outcome.failed) {
        if (const int error = moved.errorOf(failed.item); error != 0)
            failed.reason = RemovalReason::text(error);
    }
    return outcome;
}

QString confirmMessage(int count)
{
    return Tidora::tr("%n elementi verranno spostati nel Cestino. Chiudi prima i browser interessati, altrimenti "
                      "alcuni file potrebbero non essere spostabili.",
                      nullptr, count);
}

QList<HeroFeature> heroFeatures()
{
    return {
        HeroFeature(QStringLiteral("clock.arrow.circlepath"), Tidora::tr("Cronologia"), Tidora::tr("Safari e Chrome")),
        HeroFeature(QStringLiteral("network"), Tidora::tr("Cookie"), Tidora::tr("Safari, Chrome e Firefox")),
        HeroFeature(QStringLiteral("clock.badge.checkmark"), Tidora::tr("Elementi recenti"),
                    Tidora::tr("Per singola app")),
    };
}

CleaningModule::Options options(std::function<bool()> isShowcase)
{
    if (!isShowcase)
        isShowcase = DemoMode::isActive;
    CleaningModule::Options options;
    options.moduleLogName = QString::fromUtf8(moduleLogName);
    options.wording = RemovalWording::trash();
    // A category is logged when at least one of its items moved.
    options.logRule = CleaningModule::LogRule::itemsMoved;
    // No completion line, and the level is never touched (no level bar).
    options.recordsCompletion = false;
    options.resetsLevel = false;
    options.resultMessage = [](int movedCount, qint64) { return resultMessage(movedCount); };
    options.nothingMovedMessage = &nothingMovedMessage;
    options.confirmMessage = [](int count, const QString &) { return confirmMessage(count); };
    options.showcaseCategories = [isShowcase]() -> std::optional<QList<CleanableCategory>> {
        if (!isShowcase())
            return std::nullopt;
        return DemoData::privacyCategories();
    };
    options.footerShowsProgress = false;
    options.actsOutSampleRemoval = true;
    return options;
}

CleaningModule::Scan scan()
{
    return [](const CleaningModule::Progress &progress) { return PrivacyEngine::scan(progress); };
}

CleaningModule::Removal removal()
{
    return [](const QList<CleanableItem> &items) {
        // What the Trash refused stays listed, named in the result with why.
        return removalOutcome(PrivacyRemoval::moveToTrash(items));
    };
}

} // namespace Privacy

PrivacyController::PrivacyController(QObject *parent)
    : CleaningModuleController(nullptr, Privacy::options(), Privacy::scan(), Privacy::removal(), parent)
{
    setTitle(Tidora::tr("Privacy"));
    setSubtitle(Tidora::tr("Cronologia, cookie e elementi recenti — tutto disattivato di default"));
    setEmptyIcon(QStringLiteral("lock.shield.fill"));
    setEmptyText(Tidora::tr(
        "Nessun dato di navigazione trovato al momento, o i browser interessati non sono installati."));
    setHeroFeatures(Privacy::heroFeatures());
}
