#include "filegrandiduplicaticontroller.h"

#include "activitynames.h"
#include "demodata.h"
#include "formatting.h"
#include "l10n.h"
#include "removalwording.h"

#include <QDir>
#include <QPointer>

namespace FileGrandiDuplicati {

namespace Engine = FileGrandiDuplicatiEngine;

const std::array<FileToolsTab, 3> &fileToolsTabAllCases()
{
    static constexpr std::array<FileToolsTab, 3> cases = {FileToolsTab::grandi, FileToolsTab::vecchi,
                                                          FileToolsTab::duplicati};
    return cases;
}

const char *moduleLogName(FileToolsTab tab)
{
    switch (tab) {
    case FileToolsTab::grandi:
        return ActivityNames::moduleFileGrandi;
    case FileToolsTab::vecchi:
        return ActivityNames::moduleFileVecchi;
    case FileToolsTab::duplicati:
        break;
    }
    return ActivityNames::moduleDuplicati;
}

QString rawValue(FileToolsTab tab)
{
    return QString::fromUtf8(moduleLogName(tab));
}

std::optional<FileToolsTab> fileToolsTabFromRawValue(const QString &raw)
{
    for (const FileToolsTab tab : fileToolsTabAllCases()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QList<HeroFeature> heroFeatures(FileToolsTab tab)
{
    const QString unselected = Tidora::tr("Deselezionati di default");
    const QString youChoose = Tidora::tr("Scegli tu cosa eliminare");
    switch (tab) {
    case FileToolsTab::grandi:
        return {
            HeroFeature(QStringLiteral("folder"), Tidora::tr("Tutta la cartella utente"),
                        Tidora::tr("Comprese le cartelle che ti sei creato tu")),
            HeroFeature(QStringLiteral("square.grid.2x2"), Tidora::tr("Raggruppati per tipo"),
                        Tidora::tr("Video, audio, documenti, archivi, backup iOS…")),
            HeroFeature(QStringLiteral("checkmark.circle"), unselected, youChoose),
        };
    case FileToolsTab::vecchi:
        return {
            HeroFeature(QStringLiteral("calendar"), Tidora::tr("Non modificati da 1 anno"),
                        Tidora::tr("Spesso file scaricati e poi dimenticati")),
            HeroFeature(QStringLiteral("arrow.up.arrow.down"), Tidora::tr("Ordinati per anzianità"),
                        Tidora::tr("Dal più vecchio al più recente")),
            HeroFeature(QStringLiteral("checkmark.circle"), unselected, youChoose),
        };
    case FileToolsTab::duplicati:
        break;
    }
    return {
        HeroFeature(QStringLiteral("number"), Tidora::tr("Hash SHA-256"),
                    Tidora::tr("Confronto byte per byte, non solo per nome")),
        HeroFeature(QStringLiteral("clock.arrow.circlepath"), Tidora::tr("Copia più vecchia tenuta"),
                    Tidora::tr("Selezionata automaticamente come originale")),
        HeroFeature(QStringLiteral("checkmark.shield"), Tidora::tr("Sempre nel Cestino"),
                    Tidora::tr("Recuperabile in qualsiasi momento")),
    };
}

bool duplicatesCategoryLeaves(const CleanableCategory &category)
{
    return category.items.size() < 2;
}

QString duplicatesConfirmMessage(const QList<CleanableCategory> &categories, const RemovalWording &wording,
                                 const QString &suffix)
{
    int moving = 0;
    qint64 bytes = 0;
    int wholeSets = 0;
    for (const CleanableCategory &category : categories) {
        const int ticked = category.selectedCount();
        if (ticked == 0)
            continue;
        moving += ticked;
        bytes += category.selectedBytes();
        if (ticked == category.items.size()) {
            // The copy that stays comes first (the kept one, else the
            // oldest); the copies of a set have one size.
            ++wholeSets;
            --moving;
            bytes -= category.items.constFirst().sizeBytes;
        }
    }
    if (wholeSets == 0)
        return CleaningModule::confirmMessage(moving, Formatting::byteCount(bytes), wording, suffix);
    const QString kept = Tidora::tr("In %n gruppi sono selezionate tutte le copie: di ciascuno resta la copia più "
                                    "vecchia.",
                                    nullptr, wholeSets);
    return CleaningModule::confirmMessage(moving, Formatting::byteCount(bytes), wording,
                                          kept + QLatin1Char(' ') + suffix);
}

CleaningModule::Options options(FileToolsTab tab, std::function<bool()> isShowcase)
{
    CleaningModule::Options options;
    // The fixed Italian name: the freed-space totals count entries by it.
    options.moduleLogName = rawValue(tab);
    options.wording = RemovalWording::trash();
    options.logRule = CleaningModule::LogRule::itemsMoved;
    if (tab == FileToolsTab::duplicati)
        options.categoryCleanupPredicate = duplicatesCategoryLeaves;
    options.showcaseCategories = DemoData::tabShowcase(options.moduleLogName, isShowcase);
    options.actsOutSampleRemoval = true;
    return options;
}

void DuplicateSetStore::replace(QList<Engine::DuplicateSet> sets)
{
    const QMutexLocker locker(&m_lock);
    m_sets = std::move(sets);
}

QList<Engine::DuplicateSet> DuplicateSetStore::sets() const
{
    const QMutexLocker locker(&m_lock);
    return m_sets;
}

CleaningModule::Removal duplicatesRemoval(std::shared_ptr<DuplicateSetStore> store, Engine::Services services)
{
    return [store = std::move(store), services = std::move(services)](const QList<CleanableItem> &items) {
        return Engine::removeDuplicates(items, store ? store->sets() : QList<Engine::DuplicateSet>(), services);
    };
}

CleaningModule::Scan scan(FileToolsTab tab, Engine::Services services, std::shared_ptr<DuplicateSetStore> store)
{
    switch (tab) {
    case FileToolsTab::grandi:
        return CleaningModule::onThreadPool(
            [](const CleaningModule::Progress &progress) { return Engine::scanLargeFiles(progress); });
    case FileToolsTab::vecchi:
        return CleaningModule::onThreadPool([services](const CleaningModule::Progress &progress) {
            return Engine::scanOldFiles(progress, services);
        });
    case FileToolsTab::duplicati:
        break;
    }
    return CleaningModule::onThreadPool([services, store](const CleaningModule::Progress &progress) {
        QList<Engine::DuplicateSet> sets;
        QList<CleanableCategory> categories = Engine::scanDuplicatesIn(QDir::homePath(), progress, services, &sets);
        if (store)
            store->replace(std::move(sets));
        return categories;
    });
}

void configure(CleaningModuleController &controller, FileToolsTab tab)
{
    CleaningModule::Options settings = options(tab);
    if (tab == FileToolsTab::duplicati) {
        settings.confirmMessage = [self = QPointer<CleaningModuleController>(&controller)](int, const QString &) {
            if (!self)
                return QString();
            return duplicatesConfirmMessage(self->state()->categories(), self->wording(),
                                            self->confirmMessageSuffix());
        };
    }
    controller.setOptions(settings);
    if (tab == FileToolsTab::duplicati) {
        const auto store = std::make_shared<DuplicateSetStore>();
        controller.setScan(scan(tab, Engine::Services::standard(), store));
        controller.setRemoval(duplicatesRemoval(store));
    } else {
        controller.setScan(scan(tab));
    }
    controller.setHeroFeatures(heroFeatures(tab));
    controller.setShowsCleanLevels(false);
    switch (tab) {
    case FileToolsTab::grandi:
        controller.setTitle(Tidora::tr("File grandi"));
        controller.setSubtitle(Tidora::tr("File sopra i 50 MB in tutta la tua cartella utente, raggruppati per tipo"));
        controller.setEmptyIcon(QStringLiteral("doc.richtext"));
        controller.setEmptyText(Tidora::tr("Nessun file sopra i 50 MB trovato"));
        controller.setConfirmMessageSuffix(
            Tidora::tr("Verifica di volerli eliminare davvero: potrebbero essere file importanti."));
        return;
    case FileToolsTab::vecchi:
        controller.setTitle(Tidora::tr("File vecchi"));
        controller.setSubtitle(Tidora::tr("File non toccati da almeno un anno nelle tue cartelle personali"));
        controller.setEmptyIcon(QStringLiteral("clock.badge.checkmark"));
        controller.setEmptyText(Tidora::tr("Nessun file vecchio trovato"));
        controller.setConfirmMessageSuffix(
            Tidora::tr("La vecchiaia da sola non garantisce che siano inutili: controlla prima di eliminarli."));
        return;
    case FileToolsTab::duplicati:
        break;
    }
    controller.setTitle(Tidora::tr("Duplicati"));
    controller.setSubtitle(Tidora::tr("Copie identiche (confronto byte per byte via SHA-256), viene sempre tenuta "
                                      "almeno una copia"));
    controller.setEmptyIcon(QStringLiteral("doc.on.doc"));
    controller.setEmptyText(Tidora::tr("Nessun doppione trovato"));
    controller.setConfirmMessageSuffix(Tidora::tr("Le copie rimanenti sono identiche al 100% a quella tenuta."));
}

} // namespace FileGrandiDuplicati

using namespace FileGrandiDuplicati;

FileGrandiDuplicatiController::FileGrandiDuplicatiController(QObject *parent)
    : QObject(parent)
{
    for (const FileToolsTab tab : fileToolsTabAllCases()) {
        auto *controller = new CleaningModuleController(this);
        configure(*controller, tab);
        m_tabs[std::size_t(tab)] = controller;
    }
}

QStringList FileGrandiDuplicatiController::tabs() const
{
    QStringList raw;
    for (const FileToolsTab tab : fileToolsTabAllCases())
        raw.append(rawValue(tab));
    return raw;
}

QString FileGrandiDuplicatiController::selectedTab() const
{
    return rawValue(m_selection);
}

void FileGrandiDuplicatiController::setSelectedTab(const QString &raw)
{
    const std::optional<FileToolsTab> tab = fileToolsTabFromRawValue(raw);
    if (!tab || *tab == m_selection)
        return;
    m_selection = *tab;
    emit selectedTabChanged();
}

CleaningModuleController *FileGrandiDuplicatiController::controllerFor(FileToolsTab tab) const
{
    return m_tabs[std::size_t(tab)];
}
