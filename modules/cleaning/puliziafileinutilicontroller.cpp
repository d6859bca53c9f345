/*
 * Supplies the texts, the options and the scan that adapt the general cleaning controller to the
 * junk screen. The constructor hands the options and the scan to CleaningModuleController, which
 * runs the cycle, and then sets the fixed texts of the page. The scan itself is done by
 * PuliziaFileInutiliEngine, unless the showcase test is true, in which case the options offer
 * sample categories. Apart from that test, the functions here keep no state, so each controller
 * gets its own copy of everything.
 */
#include "puliziafileinutilicontroller.h"

#include "demodata.h"
#include "demomode.h"
#include "formatting.h"
#include "l10n.h"
#include "puliziafileinutiliengine.h"

namespace PuliziaFileInutili {

// tr() fills %n from `movedCount` and picks the plural form; the formatted size replaces %1
// afterwards.
QString resultMessage(int movedCount, qint64 bytesFreed)
{
    return Tidora::tr("%n elementi spostati nel Cestino · %1 (si liberano svuotandolo)", nullptr, movedCount)
        .arg(Formatting::byteCount(bytesFreed));
}

// Takes the size already formatted, unlike resultMessage(), which formats the bytes itself.
QString confirmMessage(int count, const QString &formattedSize)
{
    return Tidora::tr("%n elementi (%1) verranno spostati nel Cestino. Potrai recuperarli da lì in qualsiasi momento.",
                      nullptr, count)
        .arg(formattedSize);
}

QList<HeroFeature> heroFeatures()
{
    return {
        HeroFeature(QStringLiteral("internaldrive"), Tidora::tr("Cache per app"),
                    Tidora::tr("Ogni cartella cache, selezionabile singolarmente")),
        HeroFeature(QStringLiteral("hammer"), Tidora::tr("DerivedData Xcode"), Tidora::tr("Un progetto alla volta")),
        HeroFeature(QStringLiteral("arrow.down.circle"), Tidora::tr("Archivi, Simulatori, Download"),
                    Tidora::tr("Con avviso sulle categorie più delicate")),
    };
}

CleaningModule::Options options(std::function<bool()> isShowcase)
{
    // An empty function would throw when called by the lambda below, so it is replaced here,
    // before the capture.
    if (!isShowcase)
        isShowcase = DemoMode::isActive;
    CleaningModule::Options options;
    options.moduleLogName = QString::fromUtf8(moduleLogName);
    options.wording = RemovalWording::trash();
    // A category is logged when its removal freed any bytes.
    options.logRule = CleaningModule::LogRule::bytesFreed;
    // No completion line: the scan writes neither its date nor a summary.
    options.recordsCompletion = false;
    options.resultMessage = resultMessage;
    options.confirmMessage = confirmMessage;
    // The lambda keeps its own copy of `isShowcase` and asks it at every call, so a change of mode
    // takes effect without building new options. nullopt means that there are no samples to show.
    options.showcaseCategories = [isShowcase]() -> std::optional<QList<CleanableCategory>> {
        if (!isShowcase())
            return std::nullopt;
        return DemoData::junkCategories();
    };
    options.footerShowsProgress = false;
    options.actsOutSampleRemoval = true;
    return options;
}

// Returns a function and starts nothing; each call of it begins a new engine scan that reports to
// the `progress` it is given.
CleaningModule::Scan scan()
{
    return [](const CleaningModule::Progress &progress) { return PuliziaFileInutiliEngine::scan(progress); };
}

} // namespace PuliziaFileInutili

// options() is called without a test, so this screen follows DemoMode::isActive.
PuliziaFileInutiliController::PuliziaFileInutiliController(QObject *parent)
    : CleaningModuleController(nullptr, PuliziaFileInutili::options(), PuliziaFileInutili::scan(), {}, parent)
{
    setTitle(Tidora::tr("Pulizia file inutili"));
    setSubtitle(Tidora::tr("Cache, log e file temporanei — scelti uno per uno, mai eliminati per sempre"));
    setEmptyIcon(QStringLiteral("checkmark.seal.fill"));
    setEmptyText(Tidora::tr("Nessun file temporaneo o cache da eliminare al momento."));
    setHeroFeatures(PuliziaFileInutili::heroFeatures());
    setShowsCleanLevels(true);
}
