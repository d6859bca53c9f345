#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulestate.h"
#include "disinstallazioneengine.h"
#include "finderreveal.h"
#include "modulerecords.h"
#include "orphanresidualsengine.h"
#include "toast.h"
#include "trashservice.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

// The logic of the "Applicazioni" screen (DisinstallazioneView.qml): the
// installed applications with their sizes, the search and the order of the
// list, and for the chosen application its card and the leftovers that would
// go with it. The screen owns it and all of its state; it starts afresh each
// time the module is shown.
namespace Disinstallazione {
Q_NAMESPACE

// The orders of the list. Raw values "Nome", "Dimensione", "Ultimo utilizzo"
// (also the texts of the order switch, shown translated).
enum class AppSortOrder {
    name,     // by name, localized and case-insensitive
    size,     // largest first; not measured yet (0) last
    lastUsed, // never opened first, then from the one opened longest ago
};
Q_ENUM_NS(AppSortOrder)

QString rawValue(AppSortOrder order);
// The order of exactly one of the three raw values; none for any other text.
std::optional<AppSortOrder> sortOrderFromRawValue(const QString &raw);
// name, size, lastUsed.
QList<AppSortOrder> allSortOrders();

// The list as shown: the apps whose name contains `searchText`
// (case-insensitive; an empty text keeps all), sorted by `order` with a
// stable sort, so that apps that compare equal keep the order of `apps`.
QList<InstalledApp> visibleApps(const QList<InstalledApp> &apps, const QString &searchText, AppSortOrder order);
// The sum of sizeBytes over `apps` (unmeasured apps count 0), held at the
// largest value instead of overflowing.
qint64 totalBytes(const QList<InstalledApp> &apps);
// The sum of the selected items' sizes of a category, held likewise.
qint64 selectedBytes(const CleanableCategory &category);

// What the screen calls outside itself; tests replace them.
struct Services
{
    // The list with cached sizes; runs on the thread pool
    // (DisinstallazioneEngine::installedAppsWithCachedSizes).
    std::function<QList<InstalledApp>()> listApps;
    // Measures the missing sizes; runs on the thread pool and reports from
    // its threads (DisinstallazioneEngine::measureMissingSizes).
    std::function<QHash<QUrl, qint64>(const QList<InstalledApp> &, const DisinstallazioneEngine::Progress &)>
        measureMissingSizes;
    // One application's bundle and leftovers; `otherIdentifiers` are the
    // bundle identifiers of the other listed applications. Runs on the
    // thread pool (DisinstallazioneEngine::findResiduals).
    std::function<CleanableCategory(const InstalledApp &, const QStringList &otherIdentifiers)> findResiduals;
    // The showcase switch (DemoMode::isActive) and its samples
    // (DemoData::installedApps).
    std::function<bool()> isShowcaseActive;
    std::function<QList<InstalledApp>()> showcaseApps;
    // Shows the item at a path selected in the file manager
    // (FinderReveal::reveal); calls `failed` on the main thread when no
    // window could be shown.
    std::function<void(const QString &path, std::function<void()> failed)> revealInFinder;
    // The file manager that shows items on this system, as the card's button
    // and the result texts name it: the Finder, or the item's folder
    // (FinderReveal::standardRoad).
    FinderReveal::Road revealRoad = FinderReveal::standardRoad();
    // Moves items to the Trash with the Finder's help where needed
    // (TrashService::moveToTrashWithFinderFallback); runs on the thread pool.
    std::function<TrashService::Outcome(const QList<CleanableItem> &)> moveToTrash;
    // One entry of the activity log (ActivityLogger::log): module, action,
    // details, bytes.
    std::function<void(const QString &, const QString &, const QString &, qint64)> log;
    // The application icon's cleaning animation (DockIconController).
    std::function<void()> beginCleaning;
    std::function<void()> endCleaning;
    // The search for leftovers of removed applications
    // (OrphanResidualsEngine::scan); runs on the thread pool and reports from it.
    std::function<QList<CleanableCategory>(const OrphanResidualsEngine::Progress &)> scanOrphans;

    static Services standard();
};

} // namespace Disinstallazione

// The rows of the application list: the visible applications in their order.
class InstalledAppsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DisinstallazioneController")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        UrlRole,
        FormattedSizeRole,
        VersionRole,     // "v2.4", empty without a version
        HasVersionRole,
        IsFromAppStoreRole,
        IsSelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<InstalledApp> &apps() const { return m_apps; }
    // Shows `apps`; rows keep their delegates when only their values changed.
    void setApps(QList<InstalledApp> apps);
    // Marks the row whose url is `url` as the selected one.
    void setSelectedUrl(const QUrl &url);

private:
    QList<InstalledApp> m_apps;
    QUrl m_selectedUrl;
};

class DisinstallazioneController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // ---- List column
    Q_PROPERTY(InstalledAppsModel *visibleAppsModel READ visibleAppsModel CONSTANT)
    Q_PROPERTY(int appCount READ appCount NOTIFY viewChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY viewChanged)
    Q_PROPERTY(QString headerCaption READ headerCaption NOTIFY viewChanged)
    Q_PROPERTY(bool isLoadingApps READ isLoadingApps NOTIFY viewChanged)
    Q_PROPERTY(bool isMeasuringSizes READ isMeasuringSizes NOTIFY viewChanged)
    Q_PROPERTY(int sizeProgressDone READ sizeProgressDone NOTIFY viewChanged)
    Q_PROPERTY(int sizeProgressTotal READ sizeProgressTotal NOTIFY viewChanged)
    Q_PROPERTY(QString sizeProgressText READ sizeProgressText NOTIFY viewChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY viewChanged)
    // The raw value of the order ("Nome", "Dimensione", "Ultimo utilizzo").
    Q_PROPERTY(QString sortOrder READ sortOrderRawValue WRITE setSortOrderRawValue NOTIFY viewChanged)
    // The order switch's segments: maps with rawValue and title.
    Q_PROPERTY(QVariantList sortOrders READ sortOrders CONSTANT)
    // The entry "Resti di app già disinstallate" and its section.
    Q_PROPERTY(bool offersOrphans READ offersOrphans CONSTANT)
    Q_PROPERTY(bool showingOrphans READ showingOrphans NOTIFY viewChanged)
    // The section's search, its result (one category per maker, ticks written
    // back by the list) and its removal footer and confirmation.
    Q_PROPERTY(CleaningModuleState *orphanState READ orphanState CONSTANT)
    Q_PROPERTY(bool isScanningOrphans READ isScanningOrphans NOTIFY viewChanged)
    Q_PROPERTY(QString orphanProgressText READ orphanProgressText NOTIFY viewChanged)
    Q_PROPERTY(bool hasOrphans READ hasOrphans NOTIFY viewChanged)
    Q_PROPERTY(QString orphanSummary READ orphanSummary NOTIFY viewChanged)
    Q_PROPERTY(bool canRemoveOrphans READ canRemoveOrphans NOTIFY viewChanged)
    Q_PROPERTY(QString orphanButtonLabel READ orphanButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(bool showOrphanConfirm READ showOrphanConfirm NOTIFY viewChanged)
    Q_PROPERTY(QString orphanConfirmMessage READ orphanConfirmMessage NOTIFY viewChanged)
    // The loading animation: the symbol of this Mac's family, with the
    // magnifying glass over it (built-in display) or circling it.
    Q_PROPERTY(QString loadingSymbol READ loadingSymbol CONSTANT)
    Q_PROPERTY(bool loadingHasBuiltInDisplay READ loadingHasBuiltInDisplay CONSTANT)

    // The screen's toast ("Mostra nel Finder" that could open nothing).
    Q_PROPERTY(ToastState *toastState READ toastState CONSTANT)
    // The label of the card's button that shows the application in a
    // file-manager window: "Mostra nel Finder" on macOS, "Mostra nella
    // cartella" where another file manager shows it.
    Q_PROPERTY(QString revealLabel READ revealLabel CONSTANT)

    // ---- Detail column
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY viewChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY viewChanged)
    Q_PROPERTY(bool lastResultIsWarning READ lastResultIsWarning NOTIFY viewChanged)
    Q_PROPERTY(QString startButtonLabel READ startButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatures CONSTANT)
    Q_PROPERTY(bool hasSelectedApp READ hasSelectedApp NOTIFY viewChanged)
    Q_PROPERTY(QString selectedAppName READ selectedAppName NOTIFY viewChanged)
    Q_PROPERTY(QUrl selectedAppUrl READ selectedAppUrl NOTIFY viewChanged)
    Q_PROPERTY(QString selectedAppPath READ selectedAppPath NOTIFY viewChanged)
    Q_PROPERTY(QString selectedAppVersionText READ selectedAppVersionText NOTIFY viewChanged)
    Q_PROPERTY(QString selectedAppSizeText READ selectedAppSizeText NOTIFY viewChanged)
    Q_PROPERTY(QString selectedAppLastUsedText READ selectedAppLastUsedText NOTIFY viewChanged)
    Q_PROPERTY(bool selectedAppIsFromAppStore READ selectedAppIsFromAppStore NOTIFY viewChanged)
    // The chosen application's bundle and leftovers: one category in the
    // state while known (the list of CategorySection reads and ticks it).
    Q_PROPERTY(CleaningModuleState *residualsState READ residualsState CONSTANT)
    Q_PROPERTY(bool hasResiduals READ hasResiduals NOTIFY viewChanged)
    Q_PROPERTY(bool isScanningResiduals READ isScanningResiduals NOTIFY viewChanged)
    Q_PROPERTY(QString scanningResidualsText READ scanningResidualsText NOTIFY viewChanged)
    Q_PROPERTY(QString residualsSummary READ residualsSummary NOTIFY viewChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY viewChanged)
    Q_PROPERTY(bool canUninstall READ canUninstall NOTIFY viewChanged)
    Q_PROPERTY(QString uninstallButtonLabel READ uninstallButtonLabel NOTIFY viewChanged)
    // The uninstall confirmation.
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm NOTIFY viewChanged)
    Q_PROPERTY(QString deleteConfirmTitle READ deleteConfirmTitle NOTIFY viewChanged)
    Q_PROPERTY(QString deleteConfirmMessage READ deleteConfirmMessage NOTIFY viewChanged)

public:
    using AppSortOrder = Disinstallazione::AppSortOrder;

    explicit DisinstallazioneController(QObject *parent = nullptr);
    DisinstallazioneController(Disinstallazione::Services services, QObject *parent = nullptr);

    void setServices(Disinstallazione::Services services);

    // ---- State
    const QList<InstalledApp> &apps() const { return m_apps; }
    QList<InstalledApp> visibleApps() const;
    qint64 totalAppBytes() const;
    const std::optional<InstalledApp> &selectedApp() const { return m_selectedApp; }
    std::optional<CleanableCategory> residualsCategory() const;
    const std::optional<std::pair<int, int>> &sizeProgress() const { return m_sizeProgress; }
    AppSortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(AppSortOrder order);

    // ---- Properties
    InstalledAppsModel *visibleAppsModel() const { return m_model; }
    int appCount() const { return int(m_apps.size()); }
    int visibleCount() const { return m_model->rowCount(); }
    QString headerCaption() const;
    bool isLoadingApps() const { return m_isLoadingApps; }
    bool isMeasuringSizes() const { return m_sizeProgress.has_value(); }
    int sizeProgressDone() const { return m_sizeProgress ? m_sizeProgress->first : 0; }
    int sizeProgressTotal() const { return m_sizeProgress ? m_sizeProgress->second : 0; }
    QString sizeProgressText() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString sortOrderRawValue() const { return Disinstallazione::rawValue(m_sortOrder); }
    void setSortOrderRawValue(const QString &raw);
    QVariantList sortOrders() const;
    bool offersOrphans() const { return true; }
    bool showingOrphans() const { return m_showingOrphans; }
    CleaningModuleState *orphanState() const { return m_orphanState; }
    const QList<CleanableCategory> &orphanCategories() const;
    bool isScanningOrphans() const { return m_isScanningOrphans; }
    const std::optional<QString> &orphanProgress() const { return m_orphanProgress; }
    QString orphanProgressText() const;
    bool hasOrphans() const { return !orphanCategories().isEmpty(); }
    int orphanSelectedCount() const;
    qint64 orphanSelectedBytes() const;
    QString orphanSummary() const;
    bool canRemoveOrphans() const;
    QString orphanButtonLabel() const;
    bool showOrphanConfirm() const { return m_showOrphanConfirm; }
    QString orphanConfirmMessage() const;
    QString loadingSymbol() const;
    bool loadingHasBuiltInDisplay() const;

    ToastState *toastState() const { return m_toast; }
    QString revealLabel() const;
    bool hasResultMessage() const { return m_lastResultMessage.has_value(); }
    QString resultMessage() const { return m_lastResultMessage.value_or(QString()); }
    bool lastResultIsWarning() const { return m_lastResultIsWarning; }
    QString startButtonLabel() const;
    QVariantList heroFeatures() const;
    bool hasSelectedApp() const { return m_selectedApp.has_value(); }
    QString selectedAppName() const;
    QUrl selectedAppUrl() const;
    QString selectedAppPath() const;
    QString selectedAppVersionText() const;
    QString selectedAppSizeText() const;
    QString selectedAppLastUsedText() const;
    bool selectedAppIsFromAppStore() const;
    CleaningModuleState *residualsState() const { return m_residualsState; }
    bool hasResiduals() const { return !m_residualsState->categories().isEmpty(); }
    bool isScanningResiduals() const { return m_isScanningResiduals; }
    QString scanningResidualsText() const;
    QString residualsSummary() const;
    bool isDeleting() const { return m_isDeleting; }
    bool canUninstall() const;
    QString uninstallButtonLabel() const;
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    QString deleteConfirmTitle() const;
    // Empty without leftovers to describe.
    QString deleteConfirmMessage() const;
    // Whether the application's own bundle is ticked for removal.
    bool bundleIsTicked() const;

    // ---- Actions
    // The screen is shown: loads the list when it is empty.
    Q_INVOKABLE void appear();
    // "Aggiorna elenco": loads the list, then measures the missing sizes.
    // Nothing while a list is being loaded or sizes are being measured.
    Q_INVOKABLE void loadApps();
    // A row of the list (by the application's id): shows its card and
    // searches its leftovers. Unknown ids do nothing.
    Q_INVOKABLE void selectApp(const QString &appId);
    void selectApp(const InstalledApp &app);
    // "Mostra nel Finder" for the application of the card; when no file
    // manager could show it, a failure toast says so.
    Q_INVOKABLE void revealSelectedInFinder();

    // "Disinstalla": presents the confirmation; dismissing it closes it.
    Q_INVOKABLE void requestUninstall();
    Q_INVOKABLE void dismissUninstall();
    // "Sposta nel Cestino" of the confirmation: moves the bundle, then its
    // ticked leftovers, to the Trash (bundle first; the leftovers only once
    // the bundle has left its place), logs, and updates the list.
    Q_INVOKABLE void uninstallSelected();

    // The entry "Resti di app già disinstallate": opens the section and
    // searches, unless a search is running.
    Q_INVOKABLE void openOrphans();
    // The section's "Sposta nel Cestino" and its confirmation.
    Q_INVOKABLE void requestOrphanRemoval();
    Q_INVOKABLE void dismissOrphanRemoval();
    Q_INVOKABLE void removeOrphans();

signals:
    void viewChanged();
    // A load has published its list (before measuring).
    void appsLoaded();
    // A measuring run has ended and its sizes are in the list.
    void sizesApplied();
    // The chosen application's leftovers are shown.
    void residualsFound();
    // An uninstall has finished (its result message is set).
    void uninstallFinished();
    // A search for leftovers of removed applications has stored its result.
    void orphansScanned();
    // A removal of such leftovers has finished, fresh search included.
    void orphanRemovalFinished();

private:
    void finishLoading(QList<InstalledApp> apps);
    void measureMissingSizes();
    void reportSizeProgress(quint64 run, int done, int total);
    void applyMeasuredSizes(const QHash<QUrl, qint64> &sizes);
    void refreshVisibleApps();
    // Closes the toast about an application that the list no longer has.
    void dropToastOfGoneApp();
    void setResiduals(std::optional<CleanableCategory> category);
    QStringList otherIdentifiers(const InstalledApp &app) const;
    void searchResiduals(const InstalledApp &app);
    void reportUninstallOutcome(const InstalledApp &app, const TrashService::Outcome &outcome, bool bundleIncluded);
    void scanOrphans(bool withProgress);
    void reportOrphanRemoval(const TrashService::Outcome &outcome);
    void setResult(const QString &message, bool isWarning);
    bool isShowcase() const;

    Disinstallazione::Services m_services;
    InstalledAppsModel *m_model;
    CleaningModuleState *m_residualsState;
    ToastState *m_toast;
    // The toast shown about an application (its id) and that application.
    std::optional<std::pair<QUuid, QUrl>> m_toastAbout;

    QList<InstalledApp> m_apps;
    bool m_isLoadingApps = false;
    std::optional<std::pair<int, int>> m_sizeProgress;
    QString m_searchText;
    AppSortOrder m_sortOrder = AppSortOrder::name;
    std::optional<InstalledApp> m_selectedApp;
    bool m_isScanningResiduals = false;
    // Counts the measuring runs started; a report of an earlier one is dropped.
    quint64 m_measuringRun = 0;
    // Counts the leftover searches started; a result of an earlier one is dropped.
    quint64 m_residualsSearch = 0;
    bool m_isDeleting = false;
    std::optional<QString> m_lastResultMessage;
    bool m_lastResultIsWarning = false;
    bool m_showingOrphans = false;
    bool m_showDeleteConfirm = false;

    CleaningModuleState *m_orphanState;
    bool m_isScanningOrphans = false;
    std::optional<QString> m_orphanProgress;
    bool m_showOrphanConfirm = false;
    // Counts the orphan searches started; progress of an ended one is dropped.
    quint64 m_orphanSearch = 0;
};
