#include "privacycontroller.h"

#include "demodata.h"
#include "demomode.h"
#include "l10n.h"
#include "privacyengine.h"
#include "privacyremoval.h"

namespace Privacy {

QString resultMessage(int movedCount)
{
    if (movedCount == 0)
        return Tidora::tr("Nessun elemento spostato: verifica di aver chiuso i browser interessati");
    return Tidora::tr("%n elementi spostati nel Cestino", nullptr, movedCount);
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
    // Nothing moved: its own sentence, which names the usual cause.
    options.nothingMovedMessage = [] { return resultMessage(0); };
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
        // What the Trash refused stays listed, named in the result.
        return CleaningModule::RemovalOutcome(PrivacyRemoval::moveToTrash(items));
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
