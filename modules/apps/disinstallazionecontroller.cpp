/*
 * Runs the uninstall screen: it lists applications, finds the leftovers of the chosen one, moves
 * ticked items to the Trash, and does the same for leftovers of applications already gone. State
 * stays on the main thread; slow calls run on worker threads through replaceable functions, and
 * their results return as continuations that reach the controller through a QPointer. Counters
 * raised at each new leftover search or measuring run let late answers be recognised. One flag,
 * m_isDeleting, covers both kinds of removal, so one cannot start while the other runs.
 * viewChanged tells the view to read the state again.
 */
#include "disinstallazionecontroller.h"

#include "activitylogger.h"
#include "activitynames.h"
#include "applanguage.h"
#include "cleaningmodulecontroller.h"
#include "counttext.h"
#include "demodata.h"
#include "demomode.h"
#include "dockiconcontroller.h"
#include "finderreveal.h"
#include "formatting.h"
#include "l10n.h"
#include "macmodel.h"
#include "removalreason.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace Disinstallazione {

// Binds the functions used in the running program. listApps, measureMissingSizes, findResiduals,
// moveToTrash and scanOrphans are called on worker threads, so a replacement must not touch the
// controller or the interface from there. Each function may be left empty, because the controller
// tests it before the call.
Services Services::standard()
{
    Services services;
    services.listApps = [] { return DisinstallazioneEngine::installedAppsWithCachedSizes(); };
    services.measureMissingSizes = [](const QList<InstalledApp> &apps,
                                      const DisinstallazioneEngine::Progress &onProgress) {
        return DisinstallazioneEngine::measureMissingSizes(apps, onProgress);
    };
    services.findResiduals = [](const InstalledApp &app, const QStringList &otherIdentifiers) {
        return DisinstallazioneEngine::findResiduals(app, otherIdentifiers);
    };
    services.isShowcaseActive = [] { return DemoMode::isActive(); };
    services.showcaseApps = [] { return DemoData::installedApps(); };
    services.revealRoad = FinderReveal::standardRoad();
    // The road is copied into the lambda here. Replacing revealRoad later changes the button label
    // and the wording of results but not what revealInFinder does, so the two have to be replaced
    // together.
    services.revealInFinder = [road = services.revealRoad](const QString &path, std::function<void()> failed) {
        FinderReveal::reveal(path, road, std::move(failed));
    };
    services.moveToTrash = [](const QList<CleanableItem> &items) {
        return TrashService::moveToTrashWithFinderFallback(items);
    };
    services.log = [](const QString &module, const QString &action, const QString &details, qint64 bytes) {
        ActivityLogger::shared().log(module, action, details, bytes);
    };
    services.beginCleaning = [] { DockIconController::shared().beginCleaning(); };
    services.endCleaning = [] { DockIconController::shared().endCleaning(); };
    services.scanOrphans = [](const OrphanResidualsEngine::Progress &progress) {
        return OrphanResidualsEngine::scan(progress);
    };
    return services;
}

// Gives the Italian title, which is identifier and translation key at once. QT_TRANSLATE_NOOP
// marks the text for the translation tools and returns it unchanged, so the raw value does not
// depend on the interface language; sortOrders() translates it for display. Changing a title here
// changes the identifier too.
QString rawValue(AppSortOrder order)
{
    // The raw values are also the keys of the switch's translated titles.
    switch (order) {
    case AppSortOrder::name:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "Nome"));
    case AppSortOrder::size:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "Dimensione"));
    case AppSortOrder::lastUsed:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "Ultimo utilizzo"));
    }
    // Reached with a value outside the enumeration; the recursion ends at once because name has
    // its own case.
    return rawValue(AppSortOrder::name);
}

// Inverts rawValue() by trying the orders of allSortOrders(), so an order missing from that list
// could not be chosen by its text. The comparison is exact: "Nome" gives name, "nome" gives
// nothing.
std::optional<AppSortOrder> sortOrderFromRawValue(const QString &raw)
{
    for (AppSortOrder order : allSortOrders()) {
        if (rawValue(order) == raw)
            return order;
    }
    return std::nullopt;
}

QList<AppSortOrder> allSortOrders()
{
    return {AppSortOrder::name, AppSortOrder::size, AppSortOrder::lastUsed};
}

// Filters into a new list and sorts that, so the caller's list keeps its order. An empty search
// text lets every application through; otherwise the name has to contain it, whatever the case.
// The sorts are stable: applications that compare equal stay in the order the list gave them.
QList<InstalledApp> visibleApps(const QList<InstalledApp> &apps, const QString &searchText, AppSortOrder order)
{
    QList<InstalledApp> shown;
    for (const InstalledApp &app : apps) {
        if (searchText.isEmpty() || app.name.contains(searchText, Qt::CaseInsensitive))
            shown.push_back(app);
    }
    switch (order) {
    case AppSortOrder::name: {
        // Names are compared by the rules of the interface language rather than by character code,
        // so an accented letter sorts near its plain form and "alfa" does not end up behind
        // "Zeta".
        QCollator collator{QLocale(AppLanguage::interfaceLanguage())};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(shown.begin(), shown.end(), [&collator](const InstalledApp &a, const InstalledApp &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        break;
    }
    case AppSortOrder::size:
        // Largest first. An application not measured yet is placed by whatever sizeBytes holds,
        // and may move once applyMeasuredSizes() fills it in.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const InstalledApp &a, const InstalledApp &b) { return a.sizeBytes > b.sizeBytes; });
        break;
    case AppSortOrder::lastUsed:
        // Never opened counts as the earliest date of all.
        std::stable_sort(shown.begin(), shown.end(), [](const InstalledApp &a, const InstalledApp &b) {
            // With a date missing, a goes first just when it has none and b has one. Two
            // applications never opened compare equal, which the sort needs for a consistent
            // order. Never, 2024 and 2023 come out as never, 2023, 2024.
            if (!a.lastUsed || !b.lastUsed)
                return !a.lastUsed && b.lastUsed;
            return *a.lastUsed < *b.lastUsed;
        });
        break;
    }
    return shown;
}

// Adds through saturatingAdd, since overflow of a plain signed sum is undefined behaviour in C++.
// An empty list gives 0.
qint64 totalBytes(const QList<InstalledApp> &apps)
{
    qint64 sum = 0;
    for (const InstalledApp &app : apps)
        sum = DisinstallazioneEngine::saturatingAdd(sum, app.sizeBytes);
    return sum;
}

// Follows the ticks: items of 100 and 50 bytes with just the first ticked give 100.
qint64 selectedBytes(const CleanableCategory &category)
{
    qint64 sum = 0;
    for (const CleanableItem &item : category.items) {
        if (item.isSelected)
            sum = DisinstallazioneEngine::saturatingAdd(sum, item.sizeBytes);
    }
    return sum;
}

} // namespace Disinstallazione

namespace {

// Why an item stayed in place, in the interface language: the cause the
// Trash named; where it named none, the file manager refused it as it
// refuses an item in use.
QString stayedReason(const TrashService::Outcome &outcome, const CleanableItem &item)
{
    const RemovalReason::Cause cause = RemovalReason::causeOf(outcome.errorOf(item));
    return cause == RemovalReason::Cause::other ? Tidora::tr("forse in uso") : RemovalReason::text(cause);
}

// The items that stayed, each named with its reason.
QString stayedNames(const TrashService::Outcome &outcome)
{
    QList<CleaningModule::FailedItem> items;
    for (const CleanableItem &item : outcome.failed)
        items.append(CleaningModule::FailedItem{item, stayedReason(outcome, item)});
    return CleaningModule::failedNames(items);
}

// The sentence on an application's leftovers that stayed: which, why, and
// where the user can remove them (the Finder, or their folder).
QString leftoversStayedText(const TrashService::Outcome &outcome, FinderReveal::Road road)
{
    // tr() picks the singular or plural form from the count and fills in %n. The names go in
    // afterwards through arg(), so a "%n" inside a file name is left as it is.
    const int count = int(outcome.failed.size());
    const QString names = stayedNames(outcome);
    if (road == FinderReveal::Road::openTool)
        return Tidora::tr("%n residui non sono stati spostati: %1. Puoi rimuoverli dal Finder.", nullptr, count)
            .arg(names);
    return Tidora::tr("%n residui non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.", nullptr, count)
        .arg(names);
}

// The same for leftovers of removed applications.
QString orphansStayedText(const TrashService::Outcome &outcome, FinderReveal::Road road)
{
    const int count = int(outcome.failed.size());
    const QString names = stayedNames(outcome);
    if (road == FinderReveal::Road::openTool)
        return Tidora::tr("%n resti non sono stati spostati: %1. Puoi rimuoverli dal Finder.", nullptr, count)
            .arg(names);
    return Tidora::tr("%n resti non sono stati spostati: %1. Puoi rimuoverli dalla loro cartella.", nullptr, count)
        .arg(names);
}

} // namespace

// ---- InstalledAppsModel ------------------------------------------------------------

int InstalledAppsModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children: a valid parent has to give 0, or a view that walks the model as a
    // tree would find the same rows again under each row.
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant InstalledAppsModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index that is out of range, belongs to another model or has a parent, so that the
    // access by row below stays inside m_apps.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InstalledApp &app = m_apps[index.row()];
    switch (role) {
    case IdRole:
        return app.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return app.name;
    case UrlRole:
        return app.url;
    case FormattedSizeRole:
        return app.formattedSize();
    case VersionRole:
        return app.version ? QStringLiteral("v") + *app.version : QString();
    case HasVersionRole:
        return app.version.has_value();
    case IsFromAppStoreRole:
        return app.isFromAppStore;
    case IsSelectedRole:
        // Without the test for emptiness, an application with an empty address would count as
        // selected while nothing is.
        return !m_selectedUrl.isEmpty() && app.url == m_selectedUrl;
    default:
        return {};
    }
}

// The names by which QML delegates read the roles. This table replaces Qt's default one, so a role
// left out here cannot be reached by name from QML.
QHash<int, QByteArray> InstalledAppsModel::roleNames() const
{
    return {
        {IdRole, "appId"},
        {NameRole, "name"},
        {UrlRole, "appUrl"},
        {FormattedSizeRole, "formattedSize"},
        {VersionRole, "versionText"},
        {HasVersionRole, "hasVersion"},
        {IsFromAppStoreRole, "isFromAppStore"},
        {IsSelectedRole, "isSelected"},
    };
}

// Compares ids row by row to choose the lighter notice. When they agree in number and order, views
// learn that contents changed and can keep their delegates and scroll position; otherwise the
// model is reset. With the list sorted by name, newly measured sizes leave the rows in place;
// sorted by size, the same figures may reorder them and cause a reset.
void InstalledAppsModel::setApps(QList<InstalledApp> apps)
{
    const bool sameRows = apps.size() == m_apps.size() &&
                          std::equal(apps.cbegin(), apps.cend(), m_apps.cbegin(),
                                     [](const InstalledApp &a, const InstalledApp &b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_apps = std::move(apps);
        endResetModel();
        return;
    }
    m_apps = std::move(apps);
    // Without rows there is no valid first or last index to announce.
    if (!m_apps.isEmpty())
        emit dataChanged(index(0), index(int(m_apps.size()) - 1));
}

void InstalledAppsModel::setSelectedUrl(const QUrl &url)
{
    if (m_selectedUrl == url)
        return;
    m_selectedUrl = url;
    // The row that loses the mark and the one that gains it both need repainting. Announcing the
    // whole range, for this one role, saves looking either of them up.
    if (!m_apps.isEmpty())
        emit dataChanged(index(0), index(int(m_apps.size()) - 1), {IsSelectedRole});
}

// ---- DisinstallazioneController ---------------------------------------------------

using namespace Disinstallazione;

DisinstallazioneController::DisinstallazioneController(QObject *parent)
    : DisinstallazioneController(Services::standard(), parent)
{
}

// The model, the two list states and the toast are children of this object and go with it, which
// is why continuations test the QPointer before they reach any of them.
DisinstallazioneController::DisinstallazioneController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new InstalledAppsModel(this))
    , m_residualsState(new CleaningModuleState(this))
    , m_toast(new ToastState(this))
    , m_orphanState(new CleaningModuleState(this))
{
    // Ticks in the leftovers lists change the footers.
    connect(m_residualsState, &CleaningModuleState::categoriesChanged, this, &DisinstallazioneController::viewChanged);
    connect(m_orphanState, &CleaningModuleState::categoriesChanged, this, &DisinstallazioneController::viewChanged);
}

// Work already started keeps the function that was copied into it, while the steps that follow it,
// such as log and endCleaning, are read from the new services.
void DisinstallazioneController::setServices(Services services)
{
    m_services = std::move(services);
}

// ---- State ------------------------------------------------------------------------

QList<InstalledApp> DisinstallazioneController::visibleApps() const
{
    // Qualified because the member function of the same name hides the free one here.
    return Disinstallazione::visibleApps(m_apps, m_searchText, m_sortOrder);
}

// Sums the whole list rather than the filtered one, to agree with the count in headerCaption();
// typing in the search field does not change either figure.
qint64 DisinstallazioneController::totalAppBytes() const
{
    return Disinstallazione::totalBytes(m_apps);
}

// Reads the single category that setResiduals() stores. No value means that there is no search
// result; a category without items is a result that found nothing, and residualsSummary() gives
// text for it.
std::optional<CleanableCategory> DisinstallazioneController::residualsCategory() const
{
    const QList<CleanableCategory> &categories = m_residualsState->categories();
    if (categories.isEmpty())
        return std::nullopt;
    return categories.first();
}

void DisinstallazioneController::setSortOrder(AppSortOrder order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    refreshVisibleApps();
}

// To be called after a change to m_apps, the search text or the sort order: the model holds its
// own filtered and sorted copy and does not follow them by itself.
void DisinstallazioneController::refreshVisibleApps()
{
    dropToastOfGoneApp();
    m_model->setApps(visibleApps());
    emit viewChanged();
}

// Closes the failure message about an application once that application has left m_apps.
// m_toastAbout pairs the message's id with the application's address; the id shows whether the
// message on screen is still that one, so a newer message is not closed in its place.
void DisinstallazioneController::dropToastOfGoneApp()
{
    if (!m_toastAbout)
        return;
    const std::optional<ToastMessage> &toast = m_toast->toast();
    if (!toast || toast->id != m_toastAbout->first) {
        m_toastAbout.reset(); // gone already, or another message in its place
        return;
    }
    const QUrl url = m_toastAbout->second;
    if (std::any_of(m_apps.cbegin(), m_apps.cend(), [&url](const InstalledApp &app) { return app.url == url; }))
        return;
    // Cleared before closing, so that a call made in response to the close finds nothing left to
    // do.
    m_toastAbout.reset();
    m_toast->close();
}

// ---- Texts ------------------------------------------------------------------------

QString DisinstallazioneController::headerCaption() const
{
    if (m_apps.isEmpty())
        return QString();
    // While sizes are being measured the sum would be partial, so the caption gives the count
    // alone until applyMeasuredSizes() clears the progress.
    if (m_sizeProgress)
        return Tidora::tr("%n app", nullptr, int(m_apps.size()));
    return Tidora::tr("%1 · %2").arg(QString::number(m_apps.size()), Formatting::byteCount(totalAppBytes()));
}

QString DisinstallazioneController::sizeProgressText() const
{
    if (!m_sizeProgress)
        return QString();
    return Tidora::tr("Calcolo le dimensioni… %1 di %2")
        .arg(QString::number(m_sizeProgress->first), QString::number(m_sizeProgress->second));
}

void DisinstallazioneController::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    refreshVisibleApps();
}

// Text that matches none of the orders leaves the present one in force.
void DisinstallazioneController::setSortOrderRawValue(const QString &raw)
{
    if (const std::optional<AppSortOrder> order = sortOrderFromRawValue(raw))
        setSortOrder(*order);
}

QVariantList DisinstallazioneController::sortOrders() const
{
    QVariantList segments;
    for (AppSortOrder order : allSortOrders()) {
        const QString raw = rawValue(order);
        // The view shows the translated title and hands the untranslated raw value back to
        // setSortOrderRawValue().
        segments.push_back(
            QVariantMap{{QStringLiteral("rawValue"), raw}, {QStringLiteral("title"), AppLanguage::localize(raw)}});
    }
    return segments;
}

QString DisinstallazioneController::loadingSymbol() const
{
    return symbolName(MacModelDetector::current());
}

bool DisinstallazioneController::loadingHasBuiltInDisplay() const
{
    return hasBuiltInDisplay(MacModelDetector::current());
}

QString DisinstallazioneController::startButtonLabel() const
{
    return m_isLoadingApps ? Tidora::tr("Aggiorno…") : Tidora::tr("Aggiorna elenco");
}

QVariantList DisinstallazioneController::heroFeatures() const
{
    const auto feature = [](const char *icon, const QString &title, const QString &subtitle) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle}};
    };
    return {
        feature("checkmark.seal", Tidora::tr("Solo app utente"),
                Tidora::tr("/Applications e ~/Applications, mai di sistema")),
        feature("magnifyingglass", Tidora::tr("File residui in ~/Library"),
                Tidora::tr("Confrontati per bundle identifier")),
        feature("clock.arrow.circlepath", Tidora::tr("Ordina per ultimo utilizzo"),
                Tidora::tr("Le app mai aperte sono le prime candidate")),
    };
}

QString DisinstallazioneController::selectedAppName() const
{
    return m_selectedApp ? m_selectedApp->name : QString();
}

QUrl DisinstallazioneController::selectedAppUrl() const
{
    return m_selectedApp ? m_selectedApp->url : QUrl();
}

QString DisinstallazioneController::selectedAppPath() const
{
    return m_selectedApp ? m_selectedApp->url.toLocalFile() : QString();
}

QString DisinstallazioneController::selectedAppVersionText() const
{
    if (!m_selectedApp)
        return QString();
    // The card spells out that the version is unknown, where the list's VersionRole gives an empty
    // text.
    return m_selectedApp->version ? QStringLiteral("v") + *m_selectedApp->version : Tidora::tr("versione n/d");
}

QString DisinstallazioneController::selectedAppSizeText() const
{
    return m_selectedApp ? m_selectedApp->formattedSize() : QString();
}

QString DisinstallazioneController::selectedAppLastUsedText() const
{
    return m_selectedApp ? m_selectedApp->lastUsedDescription() : QString();
}

bool DisinstallazioneController::selectedAppIsFromAppStore() const
{
    return m_selectedApp && m_selectedApp->isFromAppStore;
}

QString DisinstallazioneController::scanningResidualsText() const
{
    return Tidora::tr("Cerco i file residui di %1…").arg(selectedAppName());
}

QString DisinstallazioneController::residualsSummary() const
{
    const std::optional<CleanableCategory> category = residualsCategory();
    if (!category)
        return QString();
    return CountText::selectedSummary(category->selectedCount(),
                                      Formatting::byteCount(Disinstallazione::selectedBytes(*category)));
}

// Without a search result there is no category and the answer is false. uninstallSelected() checks
// these conditions again, because the state can change while the confirmation is open.
bool DisinstallazioneController::canUninstall() const
{
    const std::optional<CleanableCategory> category = residualsCategory();
    return category && category->selectedCount() > 0 && !m_isDeleting && !isShowcase();
}

QString DisinstallazioneController::uninstallButtonLabel() const
{
    return m_isDeleting ? Tidora::tr("Disinstallazione in corso…") : Tidora::tr("Disinstalla");
}

// ---- Loading and measuring ---------------------------------------------------------

void DisinstallazioneController::appear()
{
    // A list already loaded is kept when the screen comes back. One that came back empty is asked
    // for again.
    if (m_apps.isEmpty())
        loadApps();
}

void DisinstallazioneController::loadApps()
{
    // A refresh while sizes are measured, or while a list is on its way,
    // does nothing: the running work brings the list up to date.
    if (m_sizeProgress || m_isLoadingApps)
        return;
    m_isLoadingApps = true;
    emit viewChanged();

    // Showcase data are taken at once on this thread. Measuring is skipped, so the applications
    // appear with the sizes they bring.
    if (m_services.isShowcaseActive && m_services.isShowcaseActive()) {
        m_apps = m_services.showcaseApps ? m_services.showcaseApps() : QList<InstalledApp>();
        m_isLoadingApps = false;
        refreshVisibleApps();
        emit appsLoaded();
        return;
    }

    // The worker gets a copy of the function and no access to the controller. The continuation
    // runs on the application object's thread and tests the pointer there, since the controller
    // may have been destroyed while the list was being read.
    const QPointer<DisinstallazioneController> self = this;
    QtConcurrent::run([list = m_services.listApps] { return list ? list() : QList<InstalledApp>(); })
        .then(QCoreApplication::instance(), [self](const QList<InstalledApp> &apps) {
            if (self)
                self->finishLoading(apps);
        });
}

void DisinstallazioneController::finishLoading(QList<InstalledApp> apps)
{
    m_apps = std::move(apps);
    m_isLoadingApps = false;
    // The card shows the same application as the fresh list (same bundle).
    if (m_selectedApp) {
        // m_selectedApp is a copy, so fresh details have to be carried over to it. When the
        // application is not in the new list, the card keeps the old copy.
        const qsizetype at = m_apps.indexOf(*m_selectedApp);
        if (at >= 0)
            m_selectedApp = m_apps[at];
    }
    refreshVisibleApps();
    emit appsLoaded();
    // Started once the list is on view, so that the user does not wait for the sizes to see the
    // applications.
    measureMissingSizes();
}

// Hands the applications without a known size to a worker. m_sizeProgress is both the figure shown
// and the mark that measuring is under way: while it is set loadApps() does nothing, and
// applyMeasuredSizes() clears it. When no size is missing it stays unset and no run starts.
void DisinstallazioneController::measureMissingSizes()
{
    QList<InstalledApp> missing;
    for (const InstalledApp &app : m_apps) {
        if (!app.sizeKnown)
            missing.push_back(app);
    }
    if (missing.isEmpty())
        return;
    m_sizeProgress = std::make_pair(0, int(missing.size()));
    // The number travels with the reports. If run 1 has ended and run 2 has begun, a late report
    // of run 1 finds 2 in m_measuringRun and is ignored, although m_sizeProgress is set again.
    const quint64 run = ++m_measuringRun;
    emit viewChanged();

    const QPointer<DisinstallazioneController> self = this;
    // Reports come from the measuring threads and reach the state on the
    // main thread, in the order posted. A run that ends before its result is
    // awaited delivers the result first: its late reports are dropped.
    const DisinstallazioneEngine::Progress report = [self, run](int done, int total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, done, total] {
                if (self)
                    self->reportSizeProgress(run, done, total);
            },
            Qt::QueuedConnection);
    };
    QtConcurrent::run([measure = m_services.measureMissingSizes, missing, report] {
        return measure ? measure(missing, report) : QHash<QUrl, qint64>();
    }).then(QCoreApplication::instance(), [self](const QHash<QUrl, qint64> &sizes) {
        if (self)
            self->applyMeasuredSizes(sizes);
    });
}

void DisinstallazioneController::reportSizeProgress(quint64 run, int done, int total)
{
    // A report that arrives after its run has ended changes nothing.
    if (!m_sizeProgress || run != m_measuringRun)
        return;
    m_sizeProgress = std::make_pair(done, total);
    emit viewChanged();
}

void DisinstallazioneController::applyMeasuredSizes(const QHash<QUrl, qint64> &sizes)
{
    // The list may have changed while measuring: only the apps still in it
    // take their sizes.
    for (InstalledApp &app : m_apps) {
        // Matched by address, since rows may have moved. An application without an entry in the
        // result stays as it was, and one still without a size is taken up again by the measuring
        // that follows the next load.
        const auto size = sizes.constFind(app.url);
        if (size == sizes.cend())
            continue;
        app.sizeBytes = *size;
        app.sizeKnown = true;
    }
    // Cleared before refreshVisibleApps() emits viewChanged, so that the caption read on that
    // signal shows the total again. It also lets loadApps() work once more.
    m_sizeProgress.reset();

    // The card and the bundle's row of the leftovers take the measured size too.
    if (m_selectedApp) {
        const auto size = sizes.constFind(m_selectedApp->url);
        // A size the card already knows, for instance from a fresher list, is not overwritten.
        if (size != sizes.cend() && !m_selectedApp->sizeKnown) {
            m_selectedApp->sizeBytes = *size;
            m_selectedApp->sizeKnown = true;
            const QUrl bundle = m_selectedApp->url;
            const qint64 bytes = *size;
            if (hasResiduals()) {
                // Changes the one row in place. Going through setResiduals() would put a whole new
                // category there and lose the ticks the user has set meanwhile.
                m_residualsState->updateCategories([&bundle, bytes](QList<CleanableCategory> &categories) {
                    for (CleanableItem &item : categories.first().items) {
                        if (item.url == bundle)
                            item.sizeBytes = bytes;
                    }
                });
            }
        }
    }
    refreshVisibleApps();
    emit sizesApplied();
}

// ---- Selection and leftovers -------------------------------------------------------

void DisinstallazioneController::selectApp(const QString &appId)
{
    // The id is the text given by IdRole, without braces, which QUuid reads back. An id that is
    // not in the list leaves the selection as it was.
    const QUuid id = QUuid::fromString(appId);
    for (const InstalledApp &app : m_apps) {
        if (app.id == id) {
            selectApp(app);
            return;
        }
    }
}

// Leaves the section of removed applications, clears the last result and starts a new leftover
// search. Choosing the application already shown searches again as well.
void DisinstallazioneController::selectApp(const InstalledApp &app)
{
    m_showingOrphans = false;
    m_selectedApp = app;
    m_model->setSelectedUrl(app.url);
    m_lastResultMessage.reset();
    searchResiduals(app);
}

void DisinstallazioneController::searchResiduals(const InstalledApp &app)
{
    setResiduals(std::nullopt);
    m_isScanningResiduals = true;
    // Taken here and compared when the answer comes. If A is chosen as search 5 and then B as
    // search 6, the answer for A finds 6 and returns without lowering m_isScanningResiduals, which
    // by then belongs to B.
    const quint64 search = ++m_residualsSearch;
    emit viewChanged();

    const QPointer<DisinstallazioneController> self = this;
    // The application and the other identifiers are copied on the main thread before the worker
    // starts; reading m_apps from the worker would race with changes made here.
    QtConcurrent::run([find = m_services.findResiduals, app, others = otherIdentifiers(app)] {
        return find ? find(app, others) : CleanableCategory();
    }).then(QCoreApplication::instance(), [self, search](const CleanableCategory &category) {
        // A search that ends after another application was chosen is
        // dropped: its leftovers belong to the earlier choice.
        if (!self || search != self->m_residualsSearch)
            return;
        self->m_isScanningResiduals = false;
        self->setResiduals(category);
        emit self->viewChanged();
        emit self->residualsFound();
    });
}

// Collects the bundle identifiers of the other listed applications, for the leftover search to
// compare with. An application without an identifier adds nothing.
QStringList DisinstallazioneController::otherIdentifiers(const InstalledApp &app) const
{
    QStringList identifiers;
    for (const InstalledApp &other : m_apps) {
        if (other.bundleIdentifier && !(other == app))
            identifiers.push_back(*other.bundleIdentifier);
    }
    return identifiers;
}

// Keeps the rule on which residualsCategory() rests: the state holds one category or none. Passing
// no value empties it.
void DisinstallazioneController::setResiduals(std::optional<CleanableCategory> category)
{
    m_residualsState->setCategories(category ? QList<CleanableCategory>{*category} : QList<CleanableCategory>());
}

QString DisinstallazioneController::revealLabel() const
{
    return FinderReveal::buttonLabel(m_services.revealRoad);
}

void DisinstallazioneController::revealSelectedInFinder()
{
    if (!m_selectedApp || !m_services.revealInFinder)
        return;
    // The answer may come after the screen has gone.
    QPointer<DisinstallazioneController> self(this);
    // Copied now, because another application may be selected, or none, by the time the answer
    // comes.
    const QString name = m_selectedApp->name;
    const QUrl url = m_selectedApp->url;
    m_services.revealInFinder(url.toLocalFile(), [self, name, url] {
        if (self) {
            self->m_toast->showFailure(
                Tidora::tr("Impossibile mostrare %1: su questo sistema nessun gestore di file ha risposto.").arg(name));
            // It goes with the application (uninstalled, or gone from a
            // fresh list).
            self->m_toastAbout = std::make_pair(self->m_toast->toast()->id, url);
            // The application may have left the list before the answer came. No later refresh need
            // follow, so the check is made at once.
            self->dropToastOfGoneApp();
        }
    });
}

bool DisinstallazioneController::isShowcase() const
{
    // Without the function the screen counts as not being in showcase mode.
    return m_services.isShowcaseActive && m_services.isShowcaseActive();
}

// Sends no signal: the callers emit viewChanged later, when the rest of the state agrees with the
// message.
void DisinstallazioneController::setResult(const QString &message, bool isWarning)
{
    m_lastResultMessage = message;
    m_lastResultIsWarning = isWarning;
}

// ---- Uninstall --------------------------------------------------------------------

bool DisinstallazioneController::bundleIsTicked() const
{
    const std::optional<CleanableCategory> category = residualsCategory();
    if (!category || !m_selectedApp)
        return false;
    // The application's bundle is a row of the list like its leftovers, told apart by its address.
    return std::any_of(category->items.cbegin(), category->items.cend(), [this](const CleanableItem &item) {
        return item.isSelected && item.url == m_selectedApp->url;
    });
}

QString DisinstallazioneController::deleteConfirmTitle() const
{
    return Tidora::tr("Disinstallare %1?").arg(selectedAppName());
}

QString DisinstallazioneController::deleteConfirmMessage() const
{
    const std::optional<CleanableCategory> category = residualsCategory();
    if (!category)
        return QString();
    const QString size = Formatting::byteCount(Disinstallazione::selectedBytes(*category));
    // Without its bundle the application stays: only its data go.
    if (!bundleIsTicked())
        return Tidora::tr("%n elementi (%1) verranno spostati nel Cestino; l'app resta installata.", nullptr,
                          category->selectedCount())
            .arg(size);
    return Tidora::tr("%n elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.", nullptr,
                      category->selectedCount())
        .arg(size);
}

// Opens the confirmation and moves nothing; the removal itself starts in uninstallSelected().
void DisinstallazioneController::requestUninstall()
{
    if (!canUninstall())
        return;
    m_showDeleteConfirm = true;
    emit viewChanged();
}

void DisinstallazioneController::dismissUninstall()
{
    if (!m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = false;
    emit viewChanged();
}

// Carries out the confirmed removal. The confirmation is closed on every path. The application and
// its ticked items are copied before the worker starts, so ticks changed afterwards do not alter
// what is moved. m_isDeleting stays set until reportUninstallOutcome() is done, which includes the
// fresh search when the application stays.
void DisinstallazioneController::uninstallSelected()
{
    m_showDeleteConfirm = false;
    const std::optional<CleanableCategory> category = residualsCategory();
    if (!category || !m_selectedApp || m_isDeleting || isShowcase()) {
        emit viewChanged();
        return;
    }
    const InstalledApp app = *m_selectedApp;
    QList<CleanableItem> leftovers;
    std::optional<CleanableItem> bundle;
    for (const CleanableItem &item : category->items) {
        if (!item.isSelected)
            continue;
        // With the bundle and two leftovers ticked, `bundle` gets a value and `leftovers` two
        // items. With the bundle unticked, `bundle` stays empty and the worker moves the leftovers
        // in a single pass.
        if (item.url == app.url)
            bundle = item;
        else
            leftovers.push_back(item);
    }
    if (!bundle && leftovers.isEmpty()) {
        emit viewChanged();
        return;
    }
    m_isDeleting = true;
    emit viewChanged();
    // Comes after the early returns, so that a removal with nothing to do does not begin. The
    // matching endCleaning is in `finish`, in reportUninstallOutcome().
    if (m_services.beginCleaning)
        m_services.beginCleaning();

    const QPointer<DisinstallazioneController> self = this;
    QtConcurrent::run([move = m_services.moveToTrash, bundle, leftovers] {
        TrashService::Outcome outcome;
        if (!move)
            return outcome;
        if (!bundle)
            return move(leftovers);
        // The bundle first, on its own: its data follow only once it has
        // left its place, so that a protected or running application is
        // never left installed without its data.
        outcome = move({*bundle});
        // Asks whether the bundle was refused, not whether something moved: a bundle missing from
        // the failed list does not hold its leftovers back, even when movedCount is 0.
        const bool stayed = std::any_of(outcome.failed.cbegin(), outcome.failed.cend(),
                                        [&bundle](const CleanableItem &item) { return item.url == bundle->url; });
        if (stayed || leftovers.isEmpty())
            return outcome;
        const TrashService::Outcome rest = move(leftovers);
        // Both passes become one outcome. A bundle moved, then two leftovers moved and one
        // refused, give movedCount 3 and one failed item.
        outcome.movedCount += rest.movedCount;
        outcome.bytesFreed = DisinstallazioneEngine::saturatingAdd(outcome.bytesFreed, rest.bytesFreed);
        outcome.failed += rest.failed;
        outcome.errors.insert(rest.errors);
        return outcome;
    }).then(QCoreApplication::instance(), [self, app, included = bundle.has_value()](const TrashService::Outcome &outcome) {
        if (self)
            self->reportUninstallOutcome(app, outcome, included);
    });
}

// Logs the outcome, sets the result message and then goes one of two ways. When the application
// stays, because its bundle was refused or not ticked, its leftovers are searched again and
// `finish` waits for that search. Otherwise the application leaves the list and `finish` runs at
// once. Either way has to reach `finish`: without it m_isDeleting would stay set and block further
// removals.
void DisinstallazioneController::reportUninstallOutcome(const InstalledApp &app, const TrashService::Outcome &outcome,
                                                        bool bundleIncluded)
{
    // A partial removal is logged too, with the number and bytes that did move; an attempt that
    // moved nothing leaves no entry.
    if (outcome.movedCount > 0 && m_services.log) {
        const QString details = Tidora::tr("%1: %n elementi", nullptr, outcome.movedCount).arg(app.name);
        m_services.log(QString::fromUtf8(ActivityNames::moduleApplicazioni),
                       QString::fromUtf8(bundleIncluded ? ActivityNames::actionDisinstallata
                                                        : ActivityNames::actionSpostatiNelCestino),
                       details, outcome.bytesFreed);
    }
    const QString freed = Formatting::byteCount(outcome.bytesFreed);
    const int failed = int(outcome.failed.size());
    const bool bundleStayed = std::any_of(outcome.failed.cbegin(), outcome.failed.cend(),
                                          [&app](const CleanableItem &item) { return item.url == app.url; });

    // Nothing left its place: never a success.
    const bool nothingMoved = outcome.movedCount == 0;
    const QString nothingThere = Tidora::tr("Niente è stato spostato nel Cestino: gli elementi non erano più al loro posto.");

    // Captures `this` and no local, because it is copied into a continuation that runs after this
    // function has returned. withStayed below refers to `outcome` and may be used only before the
    // return.
    const auto finish = [this] {
        m_isDeleting = false;
        emit viewChanged();
        if (m_services.endCleaning)
            m_services.endCleaning();
        emit uninstallFinished();
    };

    const FinderReveal::Road road = m_services.revealRoad;
    // What moved, then which leftovers stayed and why.
    const auto withStayed = [this, &outcome, road](const QString &moved) {
        setResult(moved + QLatin1Char(' ') + leftoversStayedText(outcome, road), true);
    };
    const QString noLeftoverMoved = Tidora::tr("Nessun residuo di %1 è stato spostato nel Cestino.").arg(app.name);

    if (bundleStayed || !bundleIncluded) {
        if (bundleStayed && road == FinderReveal::Road::openTool) {
            setResult(Tidora::tr("%1 non è stata disinstallata: macOS non ha dato il permesso di spostarla. Riprova "
                                 "inserendo la password quando il Finder la chiede, oppure chiudi l'app se è aperta.")
                          .arg(app.name),
                      true);
        } else if (bundleStayed) {
            // No Finder to ask for a password: the cause the Trash named.
            const auto bundle = std::find_if(outcome.failed.cbegin(), outcome.failed.cend(),
                                             [&app](const CleanableItem &item) { return item.url == app.url; });
            // The two-argument arg() fills both places in one pass, so a "%2" in an application's
            // name is not mistaken for a place to fill.
            setResult(Tidora::tr("%1 non è stata disinstallata (%2): l'app e i suoi residui restano al loro posto.")
                          .arg(app.name, stayedReason(outcome, *bundle)),
                      true);
        } else if (nothingMoved && failed == 0) {
            setResult(nothingThere, true);
        } else if (failed > 0) {
            // Two leftovers moved and one refused give the sentence with 2 and the freed size,
            // followed by the one naming the item that stayed. Shown as a warning even though part
            // of the work succeeded.
            withStayed(nothingMoved ? noLeftoverMoved
                                    : Tidora::tr("%n residui di %1 spostati nel Cestino · %2.", nullptr,
                                                 outcome.movedCount)
                                          .arg(app.name, freed));
        } else {
            setResult(Tidora::tr("Residui di %1 spostati nel Cestino · %2 (si liberano svuotandolo); l'app resta "
                                 "installata.")
                          .arg(app.name, freed),
                      false);
        }
        // The application stays: its list shows what is really still there.
        emit viewChanged();
        // Raising the counter drops a leftover search still running. That search would return
        // without lowering m_isScanningResiduals, so the answer to this one lowers it.
        const quint64 search = ++m_residualsSearch;
        const QPointer<DisinstallazioneController> self = this;
        QtConcurrent::run([find = m_services.findResiduals, app, others = otherIdentifiers(app)] {
            return find ? find(app, others) : CleanableCategory();
        }).then(QCoreApplication::instance(), [self, search, finish](const CleanableCategory &category) {
            if (!self)
                return;
            // Another application chosen meanwhile keeps its own leftovers.
            if (search == self->m_residualsSearch) {
                self->m_isScanningResiduals = false;
                self->setResiduals(category);
                emit self->residualsFound();
            }
            // Outside the test above on purpose: even when the fresh leftovers are dropped, the
            // removal is over and its flag has to be lowered.
            finish();
        });
        return;
    }

    // The bundle is one of the items moved: anything more is its leftovers.
    const bool leftoversMoved = outcome.movedCount > 1;
    // From here on the bundle was ticked and not refused. With no failures, movedCount 1 speaks of
    // the application alone and movedCount 3 of the application with its leftovers. With a
    // failure, movedCount 3 reports 3 - 1 = 2 leftovers moved and then names those that stayed.
    if (nothingMoved && failed == 0)
        setResult(nothingThere, true);
    else if (failed == 0 && leftoversMoved)
        setResult(Tidora::tr("%1 spostata nel Cestino con i suoi residui · %2 (si liberano svuotandolo)")
                      .arg(app.name, freed),
                  false);
    else if (failed == 0)
        setResult(Tidora::tr("%1 spostata nel Cestino · %2 (si liberano svuotandolo)").arg(app.name, freed), false);
    else if (nothingMoved)
        withStayed(noLeftoverMoved);
    else if (leftoversMoved)
        withStayed(Tidora::tr("%1 spostata nel Cestino con %n residui · %2.", nullptr, outcome.movedCount - 1)
                       .arg(app.name, freed));
    else
        withStayed(Tidora::tr("%1 spostata nel Cestino · %2.").arg(app.name, freed));

    // The entry is taken out directly, by address, without reading the list again. This has to
    // come before refreshVisibleApps(), which rebuilds the rows from m_apps and closes a message
    // about an application no longer there.
    m_apps.removeIf([&app](const InstalledApp &other) { return other.url == app.url; });
    // A search of the removed application still running is dropped.
    ++m_residualsSearch;
    m_isScanningResiduals = false;
    // The card, the mark in the model and the leftovers are cleared together, or the view would go
    // on showing parts of an application that is no longer listed.
    m_selectedApp.reset();
    m_model->setSelectedUrl(QUrl());
    setResiduals(std::nullopt);
    refreshVisibleApps();
    finish();
}

// ---- Leftovers of removed applications -----------------------------------------------

const QList<CleanableCategory> &DisinstallazioneController::orphanCategories() const
{
    return m_orphanState->categories();
}

QString DisinstallazioneController::orphanProgressText() const
{
    // The general sentence stands in until the first report arrives, and again once a finished
    // search has cleared the progress.
    return m_orphanProgress.value_or(Tidora::tr("Cerco i dati di app che non ci sono più…"));
}

int DisinstallazioneController::orphanSelectedCount() const
{
    int count = 0;
    for (const CleanableCategory &category : orphanCategories())
        count += category.selectedCount();
    return count;
}

qint64 DisinstallazioneController::orphanSelectedBytes() const
{
    qint64 bytes = 0;
    for (const CleanableCategory &category : orphanCategories())
        bytes = DisinstallazioneEngine::saturatingAdd(bytes, Disinstallazione::selectedBytes(category));
    return bytes;
}

QString DisinstallazioneController::orphanSummary() const
{
    return CountText::selectedSummary(orphanSelectedCount(), Formatting::byteCount(orphanSelectedBytes()));
}

bool DisinstallazioneController::canRemoveOrphans() const
{
    // In showcase mode scanOrphans() empties the list, so the count is 0 and the button stays off
    // without a test of its own.
    return orphanSelectedCount() > 0 && !m_isDeleting;
}

QString DisinstallazioneController::orphanButtonLabel() const
{
    return m_isDeleting ? Tidora::tr("Sposto nel Cestino…") : Tidora::tr("Sposta nel Cestino");
}

QString DisinstallazioneController::orphanConfirmMessage() const
{
    return Tidora::tr("%n elementi (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi "
                      "recuperarli.",
                      nullptr, orphanSelectedCount())
        .arg(Formatting::byteCount(orphanSelectedBytes()));
}

// Turns the screen to the leftovers of removed applications and clears what belonged to the chosen
// one: card, mark, leftovers and last result. If a search for this section is already running, no
// second one starts, and the answer of the running one fills the list.
void DisinstallazioneController::openOrphans()
{
    m_showingOrphans = true;
    m_selectedApp.reset();
    m_model->setSelectedUrl(QUrl());
    // A leftover search of the application chosen before is dropped.
    ++m_residualsSearch;
    m_isScanningResiduals = false;
    setResiduals(std::nullopt);
    m_lastResultMessage.reset();
    if (m_isScanningOrphans) {
        emit viewChanged();
        return;
    }
    m_isScanningOrphans = true;
    emit viewChanged();
    scanOrphans(true);
}

// Serves two uses told apart by `withProgress`. With true it is the search the user opened, which
// reports its progress. With false it closes a removal: it reports none, and at its end it calls
// endCleaning and emits orphanRemovalFinished. The callers set m_isScanningOrphans beforehand; it
// is lowered here.
void DisinstallazioneController::scanOrphans(bool withProgress)
{
    const quint64 search = ++m_orphanSearch;
    const QPointer<DisinstallazioneController> self = this;
    if (isShowcase()) {
        // Showcase: nothing is searched, the section shows its empty label.
        m_orphanState->setCategories({});
        m_orphanProgress.reset();
        m_isScanningOrphans = false;
        emit viewChanged();
        emit orphansScanned();
        // This branch returns before the continuation that otherwise ends a removal, so the same
        // closing steps are taken here.
        if (!withProgress) {
            if (m_services.endCleaning)
                m_services.endCleaning();
            emit orphanRemovalFinished();
        }
        return;
    }
    OrphanResidualsEngine::Progress report;
    if (withProgress) {
        // Reports reach the state on the main thread; one of an ended search
        // changes nothing.
        report = [self, search](double, const QString &text) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, search, text] {
                    // The flag alone would not be enough: if search 3 ends and search 4 begins, a
                    // late text of search 3 finds the flag set again, and just the number 3
                    // against 4 shows that it is out of date.
                    if (!self || !self->m_isScanningOrphans || search != self->m_orphanSearch)
                        return;
                    self->m_orphanProgress = text;
                    emit self->viewChanged();
                },
                Qt::QueuedConnection);
        };
    }
    QtConcurrent::run([scan = m_services.scanOrphans, report] {
        return scan ? scan(report) : QList<CleanableCategory>();
    }).then(QCoreApplication::instance(), [self, withProgress](const QList<CleanableCategory> &categories) {
        if (!self)
            return;
        self->m_orphanState->setCategories(categories);
        if (withProgress)
            self->m_orphanProgress.reset();
        // Lowered before the signals, so that whoever reads the state in answer to them finds the
        // search ended.
        self->m_isScanningOrphans = false;
        emit self->viewChanged();
        emit self->orphansScanned();
        if (!withProgress) {
            // The fresh search after a removal: the animation ends with it.
            if (self->m_services.endCleaning)
                self->m_services.endCleaning();
            emit self->orphanRemovalFinished();
        }
    });
}

void DisinstallazioneController::requestOrphanRemoval()
{
    if (!canRemoveOrphans())
        return;
    m_showOrphanConfirm = true;
    emit viewChanged();
}

void DisinstallazioneController::dismissOrphanRemoval()
{
    if (!m_showOrphanConfirm)
        return;
    m_showOrphanConfirm = false;
    emit viewChanged();
}

// Gathers the ticked items of all categories and moves them in one pass. No order is needed here,
// unlike in uninstallSelected(): there is no bundle whose refusal should hold the others back.
// With nothing ticked it returns before beginCleaning, which would otherwise have no matching end.
void DisinstallazioneController::removeOrphans()
{
    m_showOrphanConfirm = false;
    if (m_isDeleting) {
        emit viewChanged();
        return;
    }
    QList<CleanableItem> items;
    for (const CleanableCategory &category : orphanCategories()) {
        for (const CleanableItem &item : category.items) {
            if (item.isSelected)
                items.push_back(item);
        }
    }
    if (items.isEmpty()) {
        emit viewChanged();
        return;
    }
    m_isDeleting = true;
    emit viewChanged();
    if (m_services.beginCleaning)
        m_services.beginCleaning();

    const QPointer<DisinstallazioneController> self = this;
    QtConcurrent::run([move = m_services.moveToTrash, items] {
        return move ? move(items) : TrashService::Outcome();
    }).then(QCoreApplication::instance(), [self](const TrashService::Outcome &outcome) {
        if (self)
            self->reportOrphanRemoval(outcome);
    });
}

// Logs what moved, sets the result and starts the search that brings the list up to date.
// endCleaning is not called here: scanOrphans(false) does it when that search ends.
void DisinstallazioneController::reportOrphanRemoval(const TrashService::Outcome &outcome)
{
    if (outcome.movedCount > 0 && m_services.log) {
        m_services.log(QString::fromUtf8(ActivityNames::moduleApplicazioni),
                       QString::fromUtf8(ActivityNames::actionSpostatiNelCestino),
                       Tidora::tr("Resti di app già disinstallate: %n elementi", nullptr, outcome.movedCount),
                       outcome.bytesFreed);
    }
    const QString freed = Formatting::byteCount(outcome.bytesFreed);
    const int failed = int(outcome.failed.size());
    // Refusals are looked at first. With 4 moved and 1 refused, the message gives the 4 and the
    // freed size, then names the one that stayed; with 0 moved it opens by saying that none was
    // moved. Without refusals, 0 moved is still a warning, and a plain success needs at least one
    // item moved.
    if (failed > 0)
        setResult((outcome.movedCount == 0
                       ? Tidora::tr("Nessun resto è stato spostato nel Cestino.")
                       : Tidora::tr("%n resti spostati nel Cestino · %1.", nullptr, outcome.movedCount).arg(freed))
                      + QLatin1Char(' ') + orphansStayedText(outcome, m_services.revealRoad),
                  true);
    else if (outcome.movedCount == 0)
        setResult(Tidora::tr("Niente è stato spostato nel Cestino: gli elementi non erano più al loro posto."), true);
    else
        setResult(Tidora::tr("Resti spostati nel Cestino · %1 (si liberano svuotandolo)").arg(freed), false);
    m_isDeleting = false;
    // The fresh search brings the list up to date; it reports no progress.
    m_isScanningOrphans = true;
    emit viewChanged();
    scanOrphans(false);
}
