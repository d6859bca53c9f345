/*
 * Builds one cleaning controller for each of the two developer tabs and keeps track of which tab
 * is chosen. configure gives a controller everything that sets its tab apart: wording, texts, scan
 * and removal engine. Outside this class a tab is known by its raw string, inside by its DevTab
 * value, which also serves as the index into m_tabs. Both controllers are created even without
 * Xcode; in that case the Xcode tab is left out of the list and cannot be selected.
 */
#include "componentisviluppocontroller.h"

#include "activitynames.h"
#include "demodata.h"
#include "devcomponentsengine.h"
#include "devprojectsengine.h"
#include "l10n.h"
#include "removalwording.h"

#include <QDir>
#include <QPointer>

namespace ComponentiSviluppo {

// The order here is the order in which tabs() lists them.
const std::array<DevTab, 2> &devTabAllCases()
{
    static constexpr std::array<DevTab, 2> cases = {DevTab::progetti, DevTab::xcode};
    return cases;
}

// A key, not a text for display: it is not translated, because devTabFromRawValue compares it
// letter by letter. The translated title is set in configure.
QString rawValue(DevTab tab)
{
    return tab == DevTab::progetti ? QStringLiteral("Modelli AI e progetti") : QStringLiteral("Xcode e simulatori");
}

std::optional<DevTab> devTabFromRawValue(const QString &raw)
{
    // Searches through rawValue itself, so the two directions cannot drift apart when a string
    // changes.
    for (const DevTab tab : devTabAllCases()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

const char *moduleLogName(DevTab tab)
{
    return tab == DevTab::progetti ? ActivityNames::moduleSviluppatori : ActivityNames::moduleComponentiSviluppo;
}

QList<HeroFeature> heroFeatures(DevTab tab)
{
    if (tab == DevTab::progetti) {
        return {
            HeroFeature(QStringLiteral("cpu"), Tidora::tr("Modelli AI locali"),
                        Tidora::tr("Ollama, LM Studio, Hugging Face: spesso decine di GB")),
            HeroFeature(QStringLiteral("folder.badge.gearshape"), Tidora::tr("Progetti fermi"),
                        Tidora::tr("node_modules e cartelle di compilazione ferme da 3 mesi")),
            HeroFeature(QStringLiteral("chevron.left.forwardslash.chevron.right"), Tidora::tr("Editor e strumenti"),
                        Tidora::tr("Cache di VS Code, Cursor, npm, uv, Claude Code")),
        };
    }
    return {
        HeroFeature(QStringLiteral("iphone.gen3"), Tidora::tr("Runtime simulatori"),
                    Tidora::tr("iOS, watchOS, tvOS, visionOS — decine di GB ciascuno")),
        HeroFeature(QStringLiteral("shippingbox"), Tidora::tr("Pacchetti orfani"),
                    Tidora::tr("Restano dopo una disinstallazione: macOS non li tocca mai")),
        HeroFeature(QStringLiteral("arrow.down.circle"), Tidora::tr("Nessun rischio"),
                    Tidora::tr("Xcode li riscarica quando servono davvero")),
    };
}

CleaningModule::Options options(DevTab tab)
{
    CleaningModule::Options options;
    // The fixed Italian name: the freed-space totals count entries by it.
    options.moduleLogName = QString::fromUtf8(moduleLogName(tab));
    // The wording tells the user whether the items can be brought back, so it has to agree with
    // the removal that configure installs for the same tab.
    options.wording = tab == DevTab::progetti ? RemovalWording::trash() : RemovalWording::permanent();
    options.logRule = CleaningModule::LogRule::itemsMoved;
    // Reads moduleLogName, which must therefore be set first.
    options.showcaseCategories = DemoData::tabShowcase(options.moduleLogName);
    options.actsOutSampleRemoval = true;
    return options;
}

void configure(CleaningModuleController &controller, DevTab tab)
{
    CleaningModule::Options settings = options(tab);
    if (tab == DevTab::progetti) {
        // A ticked ⚠ build folder is named in the confirmation, with why it
        // was flagged.
        settings.confirmMessage = [self = QPointer<CleaningModuleController>(&controller)](int count,
                                                                                           const QString &size) {
            // The controller keeps this function among its options and may be gone when a copy of
            // it is called; the QPointer is then null and the message empty.
            if (!self)
                return QString();
            // Wording and suffix are read when the question is asked, not now, so the suffix that
            // configure sets further down is included.
            QString text = CleaningModule::confirmMessage(count, size, self->wording(), self->confirmMessageSuffix());
            // Collected from the current state at each call, so the text follows the ticks as they
            // stand at that moment.
            QList<CleanableItem> ticked;
            for (const CleanableCategory &category : self->state()->categories()) {
                for (const CleanableItem &item : category.items) {
                    if (item.isSelected)
                        ticked.append(item);
                }
            }
            const QString flagged = DevProjectsEngine::flaggedSelectionText(ticked, QDir::homePath());
            if (!flagged.isEmpty())
                text += QStringLiteral("\n\n") + flagged;
            return text;
        };
    }
    // Comes after the block above because the confirmation function has to be in the settings
    // before they are handed over.
    controller.setOptions(settings);
    controller.setHeroFeatures(heroFeatures(tab));
    if (tab == DevTab::progetti) {
        // The scan is wrapped to run on the thread pool; the removal below is handed over without
        // that wrapper.
        controller.setScan(CleaningModule::onThreadPool(
            [](const CleaningModule::Progress &progress) { return DevProjectsEngine::scan(progress); }));
        controller.setRemoval(
            [](const QList<CleanableItem> &items) { return DevProjectsEngine::remove(items); });
        controller.setShowsCleanLevels(true);
        controller.setTitle(Tidora::tr("Modelli AI e progetti"));
        controller.setSubtitle(
            Tidora::tr("Modelli AI scaricati, pacchetti di progetti fermi, cache degli editor e degli strumenti"));
        controller.setEmptyIcon(QStringLiteral("chevron.left.forwardslash.chevron.right"));
        controller.setEmptyText(Tidora::tr("Nessun modello AI, progetto fermo o cache trovati"));
        controller.setConfirmMessageSuffix(Tidora::tr(
            "Il tuo codice non viene toccato. Finché non svuoti il Cestino puoi rimettere tutto a posto."));
        // Everything below is for the Xcode tab alone; without this return it would replace the
        // scan, the removal and the texts just set.
        return;
    }
    controller.setScan(CleaningModule::onThreadPool(
        [](const CleaningModule::Progress &progress) { return DevComponentsEngine::scan(progress); }));
    // The written return type makes the lambda yield a RemovalOutcome, converting what the engine
    // returns if its type differs.
    controller.setRemoval([](const QList<CleanableItem> &items) -> CleaningModule::RemovalOutcome {
        return DevComponentsEngine::remove(items);
    });
    controller.setShowsCleanLevels(false);
    controller.setTitle(Tidora::tr("Xcode e simulatori"));
    controller.setSubtitle(
        Tidora::tr("Runtime e cache dei simulatori Xcode, e residui che macOS non elimina da solo"));
    controller.setEmptyIcon(QStringLiteral("hammer"));
    controller.setEmptyText(Tidora::tr("Nessun runtime né residuo trovato"));
    controller.setConfirmMessageSuffix(
        Tidora::tr("I runtime vengono rimossi tramite Xcode (simctl); pacchetti e cache richiedono la password di "
                   "amministratore. Se un giorno ti serviranno, Xcode li riscarica e le cache si ricreano da sole."));
}

} // namespace ComponentiSviluppo

using namespace ComponentiSviluppo;

// Asks for Xcode once, at construction, and hands the answer to the other constructor, which can
// also be called with a fixed answer.
ComponentiSviluppoController::ComponentiSviluppoController(QObject *parent)
    : ComponentiSviluppoController(DevComponentsEngine::isXcodeInstalled(), parent)
{
}

ComponentiSviluppoController::ComponentiSviluppoController(bool xcodeInstalled, QObject *parent)
    : QObject(parent)
    , m_xcodeInstalled(xcodeInstalled)
{
    for (const DevTab tab : devTabAllCases()) {
        // Owned by this object through the QObject parent, and so deleted with it.
        auto *controller = new CleaningModuleController(this);
        configure(*controller, tab);
        m_tabs[std::size_t(tab)] = controller;
    }
}

QStringList ComponentiSviluppoController::tabs() const
{
    QStringList raw;
    for (const DevTab tab : devTabAllCases()) {
        // The first tab is listed in every case, so the list is never empty.
        if (tab == DevTab::progetti || m_xcodeInstalled)
            raw.append(rawValue(tab));
    }
    return raw;
}

QString ComponentiSviluppoController::selectedTab() const
{
    return rawValue(m_selection);
}

void ComponentiSviluppoController::setSelectedTab(const QString &raw)
{
    const std::optional<DevTab> tab = devTabFromRawValue(raw);
    // An unknown string, the tab already chosen, or the Xcode tab without Xcode changes nothing
    // and emits nothing. Staying silent on the same value also keeps two-way bindings from
    // circling.
    if (!tab || *tab == m_selection || (*tab == DevTab::xcode && !m_xcodeInstalled))
        return;
    // Stored before the signal, so that a listener reading selectedTab or current gets the new
    // tab.
    m_selection = *tab;
    emit selectedTabChanged();
}

CleaningModuleController *ComponentiSviluppoController::controllerFor(DevTab tab) const
{
    return m_tabs[std::size_t(tab)];
}

CleaningModuleController *ComponentiSviluppoController::current() const
{
    // Without Xcode the answer is the first tab whatever m_selection holds, so the controller
    // shown always belongs to a tab that tabs() lists.
    return controllerFor(m_xcodeInstalled ? m_selection : DevTab::progetti);
}
