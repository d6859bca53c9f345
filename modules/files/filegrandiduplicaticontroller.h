#pragma once

#include "cleaningmodulecontroller.h"
#include "filegrandiduplicatiengine.h"
#include "herofeature.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// The logic of the "File grandi e duplicati" screen
// (FileGrandiDuplicatiView.qml): three tabs, each the generic cleaning cycle
// (CleaningModuleController) on one scan of FileGrandiDuplicatiEngine, with
// a state of its own that outlives switching tabs for as long as the screen
// exists. Every removal moves to the Trash; each category with items moved
// writes one activity-log entry under the tab's fixed module name.
namespace FileGrandiDuplicati {

// The three tabs, in tab-bar order. Their raw values are the Italian titles
// ("File grandi", "File vecchi", "Duplicati"), also the module names of the
// activity-log entries.
enum class FileToolsTab {
    grandi,
    vecchi,
    duplicati,
};

const std::array<FileToolsTab, 3> &fileToolsTabAllCases();
// The raw value of a tab (fixed Italian text, never translated).
QString rawValue(FileToolsTab tab);
// The tab of a raw value: exactly one of the three texts; none otherwise.
std::optional<FileToolsTab> fileToolsTabFromRawValue(const QString &raw);

// The module name of the tab's activity-log entries (ActivityNames).
const char *moduleLogName(FileToolsTab tab);

// The three lines of the tab's start card.
QList<HeroFeature> heroFeatures(FileToolsTab tab);

// The duplicates tab's rule after a removal: a set left with fewer than two
// copies is no longer a set of duplicates.
bool duplicatesCategoryLeaves(const CleanableCategory &category);

// The duplicates tab's confirmation for the ticked copies of `categories`:
// how many copies will move and their size; when every copy of a set is
// ticked one of them stays (the removal keeps it), which the text says.
QString duplicatesConfirmMessage(const QList<CleanableCategory> &categories, const RemovalWording &wording,
                                 const QString &suffix);

// How the cleaning cycle runs for the tab. `isShowcase` is asked at the
// start of every scan (DemoMode::isActive in the program): while it is true
// the large-files tab shows DemoData::categoriesForTab instead of scanning
// (the other tabs have no samples and scan).
CleaningModule::Options options(FileToolsTab tab, std::function<bool()> isShowcase = {});

// The sets of identical files that the duplicates tab's last scan found,
// which its removal checks again; shared by the tab's scan and removal
// (threads of the pool, one after the other).
class DuplicateSetStore
{
public:
    void replace(QList<FileGrandiDuplicatiEngine::DuplicateSet> sets);
    QList<FileGrandiDuplicatiEngine::DuplicateSet> sets() const;

private:
    mutable QMutex m_lock;
    QList<FileGrandiDuplicatiEngine::DuplicateSet> m_sets;
};

// The tab's scan on the thread pool over the home folder, with `services`
// (the clock, the digests, the creation dates). The duplicates scan leaves
// its sets in `store` when given.
CleaningModule::Scan scan(FileToolsTab tab,
                          FileGrandiDuplicatiEngine::Services services = FileGrandiDuplicatiEngine::Services::standard(),
                          std::shared_ptr<DuplicateSetStore> store = {});

// The duplicates tab's removal: the ticked copies checked again against the
// sets in `store` (FileGrandiDuplicatiEngine::removeDuplicates).
CleaningModule::Removal duplicatesRemoval(
    std::shared_ptr<DuplicateSetStore> store,
    FileGrandiDuplicatiEngine::Services services = FileGrandiDuplicatiEngine::Services::standard());

// Sets the texts, the start card and the options of the tab on `controller`.
void configure(CleaningModuleController &controller, FileToolsTab tab);

} // namespace FileGrandiDuplicati

class FileGrandiDuplicatiController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The raw values of the tabs, in order.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    // The cleaning controller of the selected tab.
    Q_PROPERTY(CleaningModuleController *current READ current NOTIFY selectedTabChanged)
    Q_PROPERTY(CleaningModuleController *grandi READ grandi CONSTANT)
    Q_PROPERTY(CleaningModuleController *vecchi READ vecchi CONSTANT)
    Q_PROPERTY(CleaningModuleController *duplicati READ duplicati CONSTANT)

public:
    // The screen's controller: the large-files tab selected, three empty
    // states.
    explicit FileGrandiDuplicatiController(QObject *parent = nullptr);

    QStringList tabs() const;
    QString selectedTab() const;
    // Selects the tab of the raw value `raw`; any other text changes nothing.
    void setSelectedTab(const QString &raw);
    FileGrandiDuplicati::FileToolsTab selection() const { return m_selection; }

    CleaningModuleController *controllerFor(FileGrandiDuplicati::FileToolsTab tab) const;
    CleaningModuleController *current() const { return controllerFor(m_selection); }
    CleaningModuleController *grandi() const { return m_tabs[0]; }
    CleaningModuleController *vecchi() const { return m_tabs[1]; }
    CleaningModuleController *duplicati() const { return m_tabs[2]; }

signals:
    void selectedTabChanged();

private:
    FileGrandiDuplicati::FileToolsTab m_selection = FileGrandiDuplicati::FileToolsTab::grandi;
    std::array<CleaningModuleController *, 3> m_tabs{};
};
