/*
 * Builds a cleaning module for UI tests whose scan, removal and services are lambdas over one
 * shared record. The test sets fields in the record, the controller runs the lambdas, and they
 * write back what was asked of them. Each lambda holds its own shared pointer, so work in flight
 * keeps the record alive after the module is gone. Two semaphores let a test freeze a scan or a
 * removal midway and let it go on later. Sample data and a search of the visual tree by object
 * name complete the harness.
 */
#include "fakecleaningmodule.h"

#include <QCoreApplication>
#include <QThread>

// Begins and ends are counted apart, so a test can check that they pair up. After begin, end,
// begin for one activity, the count is 2 with `begins` true and 1 with it false: one is still
// open.
int FakeCleaningModule::Record::dockCount(DockIconController::Activity activity, bool begins) const
{
    int n = 0;
    for (const DockCall &call : dock)
        n += call.activity == activity && call.begins == begins ? 1 : 0;
    return n;
}

// The initializer list already uses `record`, which works because the class declares `record`
// before `m_controller`, and members are built in declaration order. Swapping the two declarations
// would hand an unbuilt pointer to the lambdas.
FakeCleaningModule::FakeCleaningModule(CleaningModule::Options options, CleaningModuleState *state)
    : m_controller(new CleaningModuleController(state, std::move(options), scanOf(record), removalOf(record)))
{
    m_controller->setServices(recordingServices(record));
    m_controller->setTitle(QStringLiteral("Modulo di prova"));
    m_controller->setSubtitle(QStringLiteral("Cache e registri di prova, scelti uno per uno"));
    m_controller->setEmptyIcon(QStringLiteral("checkmark.seal.fill"));
    m_controller->setEmptyText(QStringLiteral("Niente da pulire al momento."));
    m_controller->setConfirmMessageSuffix(QStringLiteral("Potrai recuperarli dal Cestino."));
    m_controller->setHeroFeatures({
        HeroFeature(QStringLiteral("internaldrive"), QStringLiteral("Cache per app"),
                    QStringLiteral("Ogni cartella cache, selezionabile singolarmente")),
        HeroFeature(QStringLiteral("hammer"), QStringLiteral("DerivedData Xcode"),
                    QStringLiteral("Un progetto alla volta")),
    });
}

FakeCleaningModule::~FakeCleaningModule()
{
    // The controller goes first, while held work is still blocked; the gates open only afterwards.
    dropController();
    // A scan or removal still held (a test that stopped early) goes on and
    // ends: no thread of the pool stays waiting for the next test.
    record->releaseScan(1000);
    record->releaseRemoval(1000);
}

void FakeCleaningModule::dropController()
{
    // Deleting a null pointer does nothing, so the destructor may run this again after a test has
    // already dropped the controller.
    delete m_controller;
    m_controller = nullptr;
}

CleaningModule::Options FakeCleaningModule::defaultOptions()
{
    CleaningModule::Options options;
    options.moduleLogName = QStringLiteral("Modulo di prova");
    // Returns an empty optional, which is distinct from an optional holding an empty list.
    options.showcaseCategories = [] { return std::optional<QList<CleanableCategory>>(); };
    return options;
}

CleaningModule::Services FakeCleaningModule::recordingServices(const std::shared_ptr<Record> &record)
{
    CleaningModule::Services services;
    // These lambdas write without taking the mutex, so they must run on the main thread, where the
    // test reads the same fields.
    services.log = [record](const QString &moduleName, const QString &action, const QString &details,
                            qint64 bytesFreed) { record->log.append({moduleName, action, details, bytesFreed}); };
    services.playScanSound = [record] { ++record->scanSounds; };
    services.beginActivity = [record](DockIconController::Activity activity) {
        record->dock.append({activity, true});
    };
    services.endActivity = [record](DockIconController::Activity activity) {
        record->dock.append({activity, false});
    };
    return services;
}

CleaningModule::Scan FakeCleaningModule::scanOf(const std::shared_ptr<Record> &record)
{
    return [record](const CleaningModule::Progress &progress) {
        // What this scan reports and returns is fixed when it starts.
        const auto reports = record->reports;
        // Changing `scanResult`, `reports` or `holdScan` after this point affects only the next
        // scan, and the pool thread works on its own copies.
        const QList<CleanableCategory> result = record->scanResult;
        const bool hold = record->holdScan;
        ++record->scanRuns;
        return CleaningModule::onThreadPool([record, reports, result, hold](const CleaningModule::Progress &report) {
            for (const auto &[fraction, text] : reports)
                report(fraction, text);
            if (hold) {
                // Raised after the last report and just before blocking, so a test that sees 1
                // here knows the reports are done. The semaphore keeps its permits: a
                // releaseScan() made before this point lets the scan pass without stopping.
                ++record->scansWaiting;
                record->scanGate.acquire();
                --record->scansWaiting;
            }
            return result;
        })(progress);
    };
}

CleaningModule::Removal FakeCleaningModule::removalOf(const std::shared_ptr<Record> &record)
{
    return [record](const QList<CleanableItem> &items) {
        {
            // The lock ends with this block, before the wait below. Held across the wait, it would
            // block calls() until the removal was released. Recording first also lets a test
            // inspect the items while the removal is held.
            QMutexLocker lock(&record->mutex);
            record->removalCalls.append(items);
            // Appended under the same lock as the items, so entry i of both lists describes the
            // same call.
            record->removalOnMainThread.append(QThread::currentThread() == QCoreApplication::instance()->thread());
        }
        if (record->holdRemoval) {
            ++record->removalsWaiting;
            record->removalGate.acquire();
            --record->removalsWaiting;
        }
        // Read after the gate, unlike the scan's settings, so an outcome set while a removal is
        // held still applies to it.
        if (record->outcome)
            return record->outcome(items);
        CleaningModule::RemovalOutcome moved;
        // Without an `outcome`, every item counts as moved: three items of 1,000 bytes add 3 to
        // the count and 3,000 to the bytes.
        for (const CleanableItem &item : items) {
            ++moved.movedCount;
            moved.bytesFreed += item.sizeBytes;
        }
        return moved;
    };
}

CleanableCategory FakeCleaningModule::category(const QString &name, int count, bool selected, const QString &folder)
{
    QList<CleanableItem> items;
    for (int i = 0; i < count; ++i) {
        // The file name comes from the category name: "Cache utente" with a count of 2 gives
        // "cache-utente-1" and "cache-utente-2". Two categories with the same name and folder
        // therefore get identical paths.
        const QString file = QStringLiteral("%1-%2").arg(name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')))
                                 .arg(i + 1);
        items.append(CleanableItem::atPath(file, folder + QLatin1Char('/') + file, 1000, selected));
    }
    return CleanableCategory(name, QStringLiteral("shippingbox"), std::nullopt, items, true);
}

QList<CleanableCategory> FakeCleaningModule::sampleCategories()
{
    const QString home = QStringLiteral("/Users/demo");
    // The two ticked items add up to 1,662,000,000 bytes of the 1,758,000,000 listed here.
    CleanableCategory caches(
        QStringLiteral("Cache utente"), QStringLiteral("internaldrive"), std::nullopt,
        {
            CleanableItem::atPath(QStringLiteral("com.apple.Safari"), home + QStringLiteral("/Library/Caches/com.apple.Safari"),
                                  412'000'000, true),
            CleanableItem::atPath(QStringLiteral("com.spotify.client"),
                                  home + QStringLiteral("/Library/Caches/com.spotify.client"), 1'250'000'000, true),
            CleanableItem::atPath(QStringLiteral("org.mozilla.firefox  ·  una cartella dal nome molto lungo che non ci sta"),
                                  home + QStringLiteral("/Library/Caches/org.mozilla.firefox"), 96'000'000, false),
        },
        true);
    CleanableCategory logs(QStringLiteral("Registri"), QStringLiteral("doc.text.fill"), std::nullopt,
                           {
                               CleanableItem::atPath(QStringLiteral("DiagnosticReports"),
                                                     home + QStringLiteral("/Library/Logs/DiagnosticReports"),
                                                     18'000'000, false),
                           },
                           false);
    // This single item exceeds the largest signed 32-bit value, 2,147,483,647, so sizes and sums
    // need 64 bits.
    CleanableCategory build(
        QStringLiteral("Dati di build Xcode"), QStringLiteral("hammer"),
        QStringLiteral("Verrà rigenerata automaticamente alla prossima build di ogni progetto."),
        {
            CleanableItem::atPath(QStringLiteral("Tidora-abcdef"),
                                  home + QStringLiteral("/Library/Developer/Xcode/DerivedData/Tidora-abcdef"),
                                  2'300'000'000, false, CleanRisk::rebuilds),
        },
        false);
    return {caches, logs, build};
}

QList<QQuickItem *> findVisualItems(QQuickItem *root, const QString &objectName, bool visibleOnly)
{
    QList<QQuickItem *> found;
    // An item that is not visible ends the search of its whole branch, which loses nothing, since
    // Qt Quick reports children of an invisible parent as invisible too. A null root gives an
    // empty list.
    if (!root || (visibleOnly && !root->isVisible()))
        return found;
    // The parent is added before its children, so the root itself can be the first match.
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += findVisualItems(child, objectName, visibleOnly);
    return found;
}

QQuickItem *findVisualItem(QQuickItem *root, const QString &objectName, bool visibleOnly)
{
    // Collects every match before taking the first.
    const QList<QQuickItem *> found = findVisualItems(root, objectName, visibleOnly);
    return found.isEmpty() ? nullptr : found.constFirst();
}
