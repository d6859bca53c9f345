#include "cestinocontroller.h"

#include "activitylogger.h"
#include "cleaningmodulecontroller.h"
#include "dockiconcontroller.h"
#include "formatting.h"
#include "l10n.h"
#include "removalreason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace Cestino {

namespace {

// Why `stayed` stayed, as the user is told it.
QString stayedReason(const CestinoEngine::StayedItem &stayed)
{
    if (stayed.folderRefused)
        return RemovalReason::folderText(stayed.error, Formatting::homeShownPath(QFileInfo(stayed.item.path()).path()));
    return RemovalReason::text(stayed.error);
}

// The items of `outcome` that stayed whole and why, where that is known.
QList<CleaningModule::FailedItem> stayedWhole(const CestinoEngine::EmptyOutcome &outcome)
{
    QList<CleaningModule::FailedItem> whole;
    for (const CestinoEngine::StayedItem &stayed : outcome.stayed) {
        if (stayed.bytesRemoved <= 0 && RemovalReason::causeOf(stayed.error) != RemovalReason::Cause::other)
            whole.append(CleaningModule::FailedItem{stayed.item, stayedReason(stayed)});
    }
    return whole;
}

QList<CleaningModule::FailedItem> stayedInPart(const CestinoEngine::EmptyOutcome &outcome)
{
    QList<CleaningModule::FailedItem> partly;
    for (const CestinoEngine::StayedItem &stayed : outcome.stayed) {
        if (stayed.bytesRemoved > 0)
            partly.append(CleaningModule::FailedItem{stayed.item, stayedReason(stayed)});
    }
    return partly;
}

// ". N elementi non rimossi — se venivano da … iCloud …".
QString iCloudSentence(int failed)
{
    return Tidora::tr(". %n elementi non rimossi — se venivano da Scrivania o Documenti sincronizzati con "
                      "iCloud, macOS potrebbe aver bisogno di qualche minuto per completare la "
                      "cancellazione: riprova più tardi.",
                      nullptr, failed);
}

} // namespace

Services Services::standard()
{
    Services services;
    services.scan = [] { return CestinoEngine::scan(); };
    services.empty = [](const QList<CleanableItem> &items) { return CestinoEngine::emptySelected(items); };
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.beginCleaning = [] { DockIconController::shared().beginCleaning(); };
    services.endCleaning = [] { DockIconController::shared().endCleaning(); };
    return services;
}

QString resultMessage(int deleted, qint64 bytesFreed, int failed)
{
    QString message =
        Tidora::tr("%n elementi eliminati · %1 liberati", nullptr, deleted).arg(Formatting::byteCount(bytesFreed));
    if (failed > 0)
        message += iCloudSentence(failed);
    return message;
}

QString resultMessage(const CestinoEngine::EmptyOutcome &outcome)
{
    QString message = resultMessage(outcome.deleted, outcome.bytesFreed, 0);
    QStringList sentences;
    const QString partly = partlyDeletedSentence(outcome);
    if (!partly.isEmpty())
        sentences.append(partly);
    const QList<CleaningModule::FailedItem> whole = stayedWhole(outcome);
    if (!whole.isEmpty()) {
        sentences.append(Tidora::tr("%n elementi non eliminati: %1", nullptr, int(whole.size()))
                             .arg(CleaningModule::failedNames(whole)));
    }
    for (const QString &sentence : std::as_const(sentences))
        message += QStringLiteral(". ") + sentence;
    // What the engine could not tell keeps the guess (a Trash that iCloud
    // empties on its own time).
    const int unknown = outcome.failed - int(stayedInPart(outcome).size()) - int(whole.size());
    if (unknown > 0)
        message += iCloudSentence(unknown);
    else if (!sentences.isEmpty())
        message += QLatin1Char('.');
    return message;
}

QString partlyDeletedSentence(const CestinoEngine::EmptyOutcome &outcome)
{
    const QList<CleaningModule::FailedItem> partly = stayedInPart(outcome);
    if (partly.isEmpty())
        return QString();
    return Tidora::tr("%n elementi eliminati solo in parte restano nel Cestino: %1", nullptr, int(partly.size()))
        .arg(CleaningModule::failedNames(partly));
}

QString logDetails(int deleted)
{
    return Tidora::tr("%n elementi eliminati definitivamente", nullptr, deleted);
}

QString logDetails(const CestinoEngine::EmptyOutcome &outcome)
{
    const QString partly = partlyDeletedSentence(outcome);
    return partly.isEmpty() ? logDetails(outcome.deleted)
                            : logDetails(outcome.deleted) + QStringLiteral(". ") + partly + QLatin1Char('.');
}

bool isLogged(const CestinoEngine::EmptyOutcome &outcome)
{
    return outcome.deleted > 0 || outcome.bytesFreed > 0;
}

QString confirmMessage(int count, qint64 bytes)
{
    return Tidora::tr("%n elementi (%1) verranno eliminati per sempre. A differenza degli altri moduli, qui non è "
                      "recuperabile.",
                      nullptr, count)
        .arg(Formatting::byteCount(bytes));
}

QString selectionSummary(int selected, int total, qint64 bytes)
{
    return Tidora::tr("Selezionati: %1 di %2 · %3")
        .arg(QString::number(selected), QString::number(total), Formatting::byteCount(bytes));
}

QString subtitle(UserTrash::Layout layout)
{
    if (layout == UserTrash::Layout::macOS)
        return Tidora::tr("Elimina in modo definitivo il contenuto del Cestino di macOS");
    return Tidora::tr("Elimina in modo definitivo il contenuto del Cestino");
}

} // namespace Cestino

// ---- CestinoItemsModel ------------------------------------------------------------

int CestinoItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CestinoItemsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CleanableItem &item = m_items[index.row()];
    switch (role) {
    case IdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case FormattedSizeRole:
        return item.formattedSize();
    case SizeBytesRole:
        return item.sizeBytes;
    case Qt::CheckStateRole:
    case IsSelectedRole:
        return role == Qt::CheckStateRole ? QVariant(item.isSelected ? Qt::Checked : Qt::Unchecked)
                                          : QVariant(item.isSelected);
    default:
        return {};
    }
}

bool CestinoItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (role == IsSelectedRole)
        return setSelected(index.row(), value.toBool());
    if (role == Qt::CheckStateRole)
        return setSelected(index.row(), value.toInt() == Qt::Checked);
    return false;
}

Qt::ItemFlags CestinoItemsModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

QHash<int, QByteArray> CestinoItemsModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {NameRole, "name"},
        {FormattedSizeRole, "formattedSize"},
        {SizeBytesRole, "sizeBytes"},
        {IsSelectedRole, "isSelected"},
    };
}

void CestinoItemsModel::setItems(QList<CleanableItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit selectionChanged();
}

bool CestinoItemsModel::setSelected(int row, bool selected)
{
    if (row < 0 || row >= m_items.size() || m_items[row].isSelected == selected)
        return false;
    m_items[row].isSelected = selected;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {IsSelectedRole, Qt::CheckStateRole});
    emit selectionChanged();
    return true;
}

QList<CleanableItem> CestinoItemsModel::selectedItems() const
{
    QList<CleanableItem> selected;
    for (const CleanableItem &item : m_items) {
        if (item.isSelected)
            selected.push_back(item);
    }
    return selected;
}

qint64 CestinoItemsModel::selectedBytes() const
{
    qint64 sum = 0;
    for (const CleanableItem &item : m_items) {
        if (item.isSelected)
            sum += item.sizeBytes;
    }
    return sum;
}

int CestinoItemsModel::selectedCount() const
{
    int count = 0;
    for (const CleanableItem &item : m_items)
        count += item.isSelected ? 1 : 0;
    return count;
}

// ---- CestinoController --------------------------------------------------------------

using namespace Cestino;

CestinoController::CestinoController(QObject *parent)
    : CestinoController(Services::standard(), parent)
{
}

CestinoController::CestinoController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new CestinoItemsModel(this))
{
    connect(m_model, &CestinoItemsModel::selectionChanged, this, &CestinoController::viewChanged);
}

void CestinoController::setServices(Services services)
{
    m_services = std::move(services);
}

CestinoController::Face CestinoController::face() const
{
    if (m_model->rowCount() > 0)
        return Face::List;
    return m_isLoading ? Face::Nothing : Face::Start;
}

int CestinoController::itemCount() const
{
    return m_model->rowCount();
}

int CestinoController::selectedCount() const
{
    return m_model->selectedCount();
}

qint64 CestinoController::selectedBytes() const
{
    return m_model->selectedBytes();
}

QString CestinoController::selectionSummary() const
{
    return Cestino::selectionSummary(selectedCount(), itemCount(), selectedBytes());
}

bool CestinoController::canReload() const
{
    return !m_isLoading && !m_isEmptying;
}

QString CestinoController::reloadButtonLabel() const
{
    return m_isLoading ? Tidora::tr("Aggiorno…") : Tidora::tr("Aggiorna");
}

bool CestinoController::canEmpty() const
{
    return selectedCount() > 0 && !m_isEmptying && !m_isLoading;
}

QString CestinoController::emptyButtonLabel() const
{
    return m_isEmptying ? Tidora::tr("Svuotamento in corso…") : Tidora::tr("Svuota Cestino");
}

QString CestinoController::confirmMessage() const
{
    return Cestino::confirmMessage(selectedCount(), selectedBytes());
}

QVariantList CestinoController::heroFeatures() const
{
    const auto feature = [](const char *icon, const QString &title, const QString &subtitle) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle}};
    };
    return {
        feature("exclamationmark.triangle", Tidora::tr("Azione definitiva"),
                Tidora::tr("A differenza degli altri moduli, qui non si torna indietro")),
        feature("checkmark.circle", Tidora::tr("Tutto selezionato di default"),
                Tidora::tr("Sei già in un modulo dedicato solo a questo")),
    };
}

void CestinoController::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit viewChanged();
}

void CestinoController::setEmptying(bool value)
{
    if (m_isEmptying == value)
        return;
    m_isEmptying = value;
    emit viewChanged();
}

void CestinoController::setResult(std::optional<QString> message, bool hadFailures)
{
    m_lastResultMessage = std::move(message);
    m_lastResultHadFailures = hadFailures;
    emit viewChanged();
}

void CestinoController::setSelected(int row, bool selected)
{
    m_model->setSelected(row, selected);
}

void CestinoController::appear()
{
    if (m_model->rowCount() == 0)
        reload();
}

void CestinoController::reload()
{
    if (m_isLoading || m_isEmptying)
        return;
    const QPointer<CestinoController> self = this;
    startListing([self] {
        if (self)
            emit self->reloadFinished();
    });
}

void CestinoController::startListing(std::function<void()> then, bool keepUnticked)
{
    setLoading(true);
    setResult(std::nullopt, m_lastResultHadFailures);

    const QPointer<CestinoController> self = this;
    QtConcurrent::run([scan = m_services.scan] { return scan(); })
        .then(QCoreApplication::instance(),
              [self, then = std::move(then), keepUnticked](QList<CleanableItem> items) {
                  if (self) {
                      if (keepUnticked) {
                          // The user's choice holds: what they kept stays unticked.
                          QSet<QString> unticked;
                          for (const CleanableItem &item : self->m_model->items()) {
                              if (!item.isSelected)
                                  unticked.insert(item.path());
                          }
                          for (CleanableItem &item : items) {
                              if (unticked.contains(item.path()))
                                  item.isSelected = false;
                          }
                      }
                      self->m_model->setItems(items);
                      self->setLoading(false);
                  }
                  if (then)
                      then();
              });
}

void CestinoController::emptySelected()
{
    if (m_isEmptying || m_isLoading)
        return;
    const QList<CleanableItem> selected = m_model->selectedItems();
    if (selected.isEmpty())
        return;

    const Services services = m_services;
    setEmptying(true);
    services.beginCleaning();

    const QPointer<CestinoController> self = this;
    QtConcurrent::run([empty = services.empty, selected] { return empty(selected); })
        .then(QCoreApplication::instance(), [self, services](const CestinoEngine::EmptyOutcome &outcome) {
            if (Cestino::isLogged(outcome)) {
                services.log(QString::fromLatin1(moduleLogName), QString::fromLatin1(logAction),
                             Cestino::logDetails(outcome), outcome.bytesFreed);
            }
            const QString message = Cestino::resultMessage(outcome);
            const bool hadFailures = outcome.failed > 0;

            // The message goes up once the list is fresh; the animation ends
            // last, whether or not the screen is still there.
            auto finish = [self, services, message, hadFailures] {
                if (self) {
                    self->setResult(message, hadFailures);
                    emit self->emptyingFinished();
                }
                services.endCleaning();
            };
            if (!self) {
                finish();
                return;
            }
            self->setEmptying(false);
            self->startListing(std::move(finish), true);
        });
}
