#pragma once

#include "cleaningmodulecontroller.h"

#include <QList>
#include <QQuickItem>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// A cleaning module for tests and pictures of the cleaning screen: a scan and
// a removal that the test steers, and services (activity log, scan sound,
// dock icon) that only record what they are asked. Everything the scan and
// the removal touch lives in a shared record, so it outlives the module, the
// controller and the screen; a test may destroy any of them while work runs.
//
//   FakeCleaningModule module;
//   module.record->scanResult = FakeCleaningModule::sampleCategories();
//   module.controller()->startScan();
//   QTRY_VERIFY(!module.controller()->state()->isScanning());
class FakeCleaningModule
{
public:
    struct LogEntry
    {
        QString moduleName;
        QString action;
        QString details;
        qint64 bytesFreed = 0;
    };
    struct DockCall
    {
        DockIconController::Activity activity;
        bool begins;
    };

    // What the scan and the removal read and write; shared with the work
    // in flight. The fields under `mutex` are written off the main thread.
    struct Record
    {
        // The scan: the reports it sends (each waits for the main thread),
        // then what it returns. With holdScan it waits for releaseScan()
        // before returning.
        QList<std::pair<double, QString>> reports;
        QList<CleanableCategory> scanResult;
        bool holdScan = false;
        QSemaphore scanGate;
        std::atomic<int> scanRuns = 0;
        std::atomic<int> scansWaiting = 0;

        // The removal: per call, what moved and what stayed (everything
        // moves unless `outcome` says otherwise). With holdRemoval each call
        // waits for one releaseRemoval().
        std::function<CleaningModule::RemovalOutcome(const QList<CleanableItem> &)> outcome;
        bool holdRemoval = false;
        QSemaphore removalGate;
        std::atomic<int> removalsWaiting = 0;

        QMutex mutex;
        QList<QList<CleanableItem>> removalCalls;
        QList<bool> removalOnMainThread;

        // Main thread only.
        QList<LogEntry> log;
        int scanSounds = 0;
        QList<DockCall> dock;

        void releaseScan(int count = 1) { scanGate.release(count); }
        void releaseRemoval(int count = 1) { removalGate.release(count); }
        QList<QList<CleanableItem>> calls()
        {
            QMutexLocker lock(&mutex);
            return removalCalls;
        }
        int dockCount(DockIconController::Activity activity, bool begins) const;
    };

    explicit FakeCleaningModule(CleaningModule::Options options = defaultOptions(),
                                CleaningModuleState *state = nullptr);
    ~FakeCleaningModule();
    FakeCleaningModule(const FakeCleaningModule &) = delete;
    FakeCleaningModule &operator=(const FakeCleaningModule &) = delete;

    // The controller (made with the module); nullptr after dropController().
    CleaningModuleController *controller() const { return m_controller; }
    // Destroys the controller (the screen going away), its own state with it.
    void dropController();

    std::shared_ptr<Record> record = std::make_shared<Record>();

    // Options of a generic module tab named "Modulo di prova", without
    // showcase samples.
    static CleaningModule::Options defaultOptions();
    // The services that write into `record`.
    static CleaningModule::Services recordingServices(const std::shared_ptr<Record> &record);
    // The module's scan and removal on `record`.
    static CleaningModule::Scan scanOf(const std::shared_ptr<Record> &record);
    static CleaningModule::Removal removalOf(const std::shared_ptr<Record> &record);

    // Three categories under /Users/demo: caches (two ticked items, one
    // with a warning category), logs (one unticked item), build data.
    static QList<CleanableCategory> sampleCategories();
    // A category of `count` items of 1,000 bytes each, all ticked.
    static CleanableCategory category(const QString &name, int count, bool selected = true,
                                      const QString &folder = QStringLiteral("/Users/demo/Library/Caches"));

private:
    CleaningModuleController *m_controller = nullptr;
};

// The first item with `objectName` in the visual tree under `root` (delegates
// of repeaters and the contents of popups included, which findChild() does
// not reach), or nullptr; with `visibleOnly`, only items shown on screen.
QQuickItem *findVisualItem(QQuickItem *root, const QString &objectName, bool visibleOnly = false);
// Every such item, in tree order.
QList<QQuickItem *> findVisualItems(QQuickItem *root, const QString &objectName, bool visibleOnly = false);
