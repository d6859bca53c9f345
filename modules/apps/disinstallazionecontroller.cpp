#include "disinstallazionecontroller.h"

#include "applanguage.h"
#include "counttext.h"
#include "demodata.h"
#include "demomode.h"
#include "finderreveal.h"
#include "formatting.h"
#include "l10n.h"
#include "macmodel.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace Disinstallazione {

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
    services.revealInFinder = [](const QString &path) { FinderReveal::reveal(path); };
    return services;
}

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
    return rawValue(AppSortOrder::name);
}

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

QList<InstalledApp> visibleApps(const QList<InstalledApp> &apps, const QString &searchText, AppSortOrder order)
{
    QList<InstalledApp> shown;
    for (const InstalledApp &app : apps) {
        if (searchText.isEmpty() || app.name.contains(searchText, Qt::CaseInsensitive))
            shown.push_back(app);
    }
    switch (order) {
    case AppSortOrder::name: {
        QCollator collator{QLocale(AppLanguage::interfaceLanguage())};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(shown.begin(), shown.end(), [&collator](const InstalledApp &a, const InstalledApp &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        break;
    }
    case AppSortOrder::size:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const InstalledApp &a, const InstalledApp &b) { return a.sizeBytes > b.sizeBytes; });
        break;
    case AppSortOrder::lastUsed:
        // Never opened counts as the earliest date of all.
        std::stable_sort(shown.begin(), shown.end(), [](const InstalledApp &a, const InstalledApp &b) {
            if (!a.lastUsed || !b.lastUsed)
                return !a.lastUsed && b.lastUsed;
            return *a.lastUsed < *b.lastUsed;
        });
        break;
    }
    return shown;
}

qint64 totalBytes(const QList<InstalledApp> &apps)
{
    qint64 sum = 0;
    for (const InstalledApp &app : apps)
        sum = DisinstallazioneEngine::saturatingAdd(sum, app.sizeBytes);
    return sum;
}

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

// ---- InstalledAppsModel ------------------------------------------------------------

int InstalledAppsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant InstalledAppsModel::data(const QModelIndex &index, int role) const
{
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
        return !m_selectedUrl.isEmpty() && app.url == m_selectedUrl;
    default:
        return {};
    }
}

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
    if (!m_apps.isEmpty())
        emit dataChanged(index(0), index(int(m_apps.size()) - 1));
}

void InstalledAppsModel::setSelectedUrl(const QUrl &url)
{
    if (m_selectedUrl == url)
        return;
    m_selectedUrl = url;
    if (!m_apps.isEmpty())
        emit dataChanged(index(0), index(int(m_apps.size()) - 1), {IsSelectedRole});
}

// ---- DisinstallazioneController ---------------------------------------------------

using namespace Disinstallazione;

DisinstallazioneController::DisinstallazioneController(QObject *parent)
    : DisinstallazioneController(Services::standard(), parent)
{
}

DisinstallazioneController::DisinstallazioneController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new InstalledAppsModel(this))
    , m_residualsState(new CleaningModuleState(this))
{
    // Ticks in the leftovers list change the footer.
    connect(m_residualsState, &CleaningModuleState::categoriesChanged, this, &DisinstallazioneController::viewChanged);
}

void DisinstallazioneController::setServices(Services services)
{
    m_services = std::move(services);
}

// ---- State ------------------------------------------------------------------------

QList<InstalledApp> DisinstallazioneController::visibleApps() const
{
    return Disinstallazione::visibleApps(m_apps, m_searchText, m_sortOrder);
}

qint64 DisinstallazioneController::totalAppBytes() const
{
    return Disinstallazione::totalBytes(m_apps);
}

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

void DisinstallazioneController::refreshVisibleApps()
{
    m_model->setApps(visibleApps());
    emit viewChanged();
}

// ---- Texts ------------------------------------------------------------------------

QString DisinstallazioneController::headerCaption() const
{
    if (m_apps.isEmpty())
        return QString();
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

bool DisinstallazioneController::canUninstall() const
{
    const std::optional<CleanableCategory> category = residualsCategory();
    return uninstallFlowAvailable() && category && category->selectedCount() > 0 && !m_isDeleting;
}

QString DisinstallazioneController::uninstallButtonLabel() const
{
    return m_isDeleting ? Tidora::tr("Disinstallazione in corso…") : Tidora::tr("Disinstalla");
}

// ---- Loading and measuring ---------------------------------------------------------

void DisinstallazioneController::appear()
{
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

    if (m_services.isShowcaseActive && m_services.isShowcaseActive()) {
        m_apps = m_services.showcaseApps ? m_services.showcaseApps() : QList<InstalledApp>();
        m_isLoadingApps = false;
        refreshVisibleApps();
        emit appsLoaded();
        return;
    }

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
        const qsizetype at = m_apps.indexOf(*m_selectedApp);
        if (at >= 0)
            m_selectedApp = m_apps[at];
    }
    refreshVisibleApps();
    emit appsLoaded();
    measureMissingSizes();
}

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
        const auto size = sizes.constFind(app.url);
        if (size == sizes.cend())
            continue;
        app.sizeBytes = *size;
        app.sizeKnown = true;
    }
    m_sizeProgress.reset();

    // The card and the bundle's row of the leftovers take the measured size too.
    if (m_selectedApp) {
        const auto size = sizes.constFind(m_selectedApp->url);
        if (size != sizes.cend() && !m_selectedApp->sizeKnown) {
            m_selectedApp->sizeBytes = *size;
            m_selectedApp->sizeKnown = true;
            const QUrl bundle = m_selectedApp->url;
            const qint64 bytes = *size;
            if (hasResiduals()) {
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
    const QUuid id = QUuid::fromString(appId);
    for (const InstalledApp &app : m_apps) {
        if (app.id == id) {
            selectApp(app);
            return;
        }
    }
}

void DisinstallazioneController::selectApp(const InstalledApp &app)
{
    m_showingOrphans = false;
    m_selectedApp = app;
    m_model->setSelectedUrl(app.url);
    setResiduals(std::nullopt);
    m_lastResultMessage.reset();
    m_isScanningResiduals = true;
    const quint64 search = ++m_residualsSearch;
    emit viewChanged();

    const QPointer<DisinstallazioneController> self = this;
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

QStringList DisinstallazioneController::otherIdentifiers(const InstalledApp &app) const
{
    QStringList identifiers;
    for (const InstalledApp &other : m_apps) {
        if (other.bundleIdentifier && !(other == app))
            identifiers.push_back(*other.bundleIdentifier);
    }
    return identifiers;
}

void DisinstallazioneController::setResiduals(std::optional<CleanableCategory> category)
{
    m_residualsState->setCategories(category ? QList<CleanableCategory>{*category} : QList<CleanableCategory>());
}

void DisinstallazioneController::revealSelectedInFinder()
{
    if (m_selectedApp && m_services.revealInFinder)
        m_services.revealInFinder(m_selectedApp->url.toLocalFile());
}
