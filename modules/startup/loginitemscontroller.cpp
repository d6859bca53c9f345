/*
 * Builds the tab's texts, holds the listed login items in a model and runs their reading and
 * removal for the view. The controller starts the work on the thread pool with copies of its
 * services, and whenFinished brings the outcome back to the main thread, where the model and the
 * flags change. A reading fills the model; a removal works on a snapshot of the ticked entries,
 * then starts a reading of its own and shows its message after it. The loading and removing flags
 * keep the two from overlapping. Callbacks that may outlive the tab hold it through a QPointer and
 * test it first.
 */
#include "loginitemscontroller.h"

#include "activitylogger.h"
#include "demodata.h"
#include "demomode.h"
#include "finderreveal.h"
#include "formatting.h"
#include "l10n.h"
#include "loginitem.h"
#include "removalreason.h"
#include "systemsettingslink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

namespace LoginItemsTab {

// The real services of the running app. The functions left empty in a hand-made Services are
// tolerated: the controller tests each one before calling it.
Services Services::standard()
{
    Services services;
    services.backend = LoginItemsEngine::systemBackend();
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.isShowcase = &DemoMode::isActive;
    services.showcaseItems = &DemoData::loginItems;
    services.openSystemSettings = [](const QString &address) {
        SystemSettingsLink::open(address, QStringLiteral("LoginItemsTabView.openLoginItemsSettings"));
    };
    services.reveal = [](const QString &path, std::function<void()> failed) {
        FinderReveal::reveal(path, FinderReveal::standardRoad(), std::move(failed));
    };
    return services;
}

// Settled when the program is built, not asked at run time. The text functions take the source as
// an argument, so either wording can be had on any platform.
Source standardSource()
{
#if defined(Q_OS_DARWIN)
    return Source::systemEvents;
#else
    return Source::autostartFolders;
#endif
}

QString subtitle(Source source)
{
    if (source == Source::systemEvents)
        return Tidora::tr("App che si aprono da sole quando accendi il Mac");
    return Tidora::tr("App che si aprono da sole quando accedi al computer");
}

QString loadingText(Source source)
{
    if (source == Source::systemEvents)
        return Tidora::tr("Leggo le voci di avvio da System Events…");
    return Tidora::tr("Leggo le voci di avvio dalle cartelle autostart…");
}

// The notes follow as they are, parted by a space: a count of 2 with the notes "A." and "B." gives
// "2 voci rimosse dall'avvio automatico. A. B.". Without notes no full stop is added.
QString removedMessage(int count, const QStringList &notes)
{
    QString message = Tidora::tr("%n voci rimosse dall'avvio automatico", nullptr, count);
    if (!notes.isEmpty())
        message += QStringLiteral(". ") + notes.join(QLatin1Char(' '));
    return message;
}

QString noneRemovedMessage(const QString &reason)
{
    // An empty reason means that the backend could not tell why, or that there was no backend to
    // ask; both end in the hint below.
    if (!reason.isEmpty())
        return Tidora::tr("Nessuna voce rimossa: %1").arg(reason);
    return Tidora::tr("Nessuna voce rimossa: verifica il permesso di automazione verso System Events");
}

QString selectionText(int selected, int total)
{
    return Tidora::tr("Selezionate: %1 di %2").arg(QString::number(selected), QString::number(total));
}

QString confirmMessage(int count, Source source)
{
    if (source == Source::systemEvents)
        return Tidora::tr("%n app non si apriranno più da sole all'accensione. Le app in sé non vengono toccate.",
                          nullptr, count);
    return Tidora::tr("%n app non si apriranno più da sole quando accedi. Le app in sé non vengono toccate.", nullptr,
                      count);
}

namespace {

// The folder an unavailable list was read from: the one that refused, else
// the user's autostart folder.
QString refusingFolder(const QString &folder)
{
    // The folder is empty when the reading named none, for instance when there was no backend at
    // all; the panel then still has a folder to name and to show.
    return folder.isEmpty() ? XdgAutostartLoginItem::autostartFolder() : folder;
}

// Why a folder cannot be read, said of it ("la cartella …: <reason>").
QString unreadableReason(int error)
{
    // Takes an errno. Both permission codes share one sentence, and a code without a case here, 0
    // included, gets the general reason.
    switch (error) {
    case EACCES:
    case EPERM:
        return Tidora::tr("non hai il permesso di leggerla");
    case ENOTDIR:
        return Tidora::tr("non è una cartella");
    default:
        return RemovalReason::text(RemovalReason::Cause::other);
    }
}

} // namespace

QString unavailableText(Source source, const QString &folder, int error)
{
    if (source == Source::systemEvents)
        return Tidora::tr("macOS ha bloccato la lettura automatica delle voci di avvio da parte di app di terze "
                          "parti. Puoi gestirle direttamente dalle Impostazioni di Sistema.");
    // Both values go into one arg() call, which replaces the markers in a single pass: a folder
    // whose name holds "%2" stays as it is. With two chained calls the reason would land inside
    // the path.
    return Tidora::tr("La cartella %1, che dice al sistema quali app aprire quando accedi, non si lascia leggere: "
                      "%2. Puoi controllarla dalla cartella che la contiene.")
        .arg(Formatting::homeShownPath(refusingFolder(folder)), unreadableReason(error));
}

QString unavailableButtonLabel(Source source)
{
    if (source == Source::systemEvents)
        return Tidora::tr("Apri Impostazioni");
    return FinderReveal::buttonLabel(FinderReveal::Road::fileManagerBus);
}

QList<HeroFeature> unavailableFeatures(Source source)
{
    if (source == Source::systemEvents) {
        return {
            HeroFeature(QStringLiteral("lock.shield"), Tidora::tr("Non è un permesso da concedere"),
                        Tidora::tr("Nessun popup da approvare per questa funzione")),
            HeroFeature(QStringLiteral("arrow.up.forward.app"), Tidora::tr("Stesso elenco, un tap più in là"),
                        Tidora::tr("Generali → Elementi di login")),
        };
    }
    // These lines name the user's own autostart folder even when another one refused: the property
    // that shows them is CONSTANT, while the refusing folder can change with each reading and is
    // named by unavailableText.
    return {
        HeroFeature(QStringLiteral("folder"), Tidora::tr("Cartella autostart"),
                    Formatting::homeShownPath(XdgAutostartLoginItem::autostartFolder())),
        HeroFeature(QStringLiteral("arrow.clockwise"), Tidora::tr("Poi aggiorna l'elenco"),
                    Tidora::tr("Torna quando la cartella si legge")),
    };
}

QList<HeroFeature> emptyFeatures()
{
    return {
#if defined(Q_OS_DARWIN)
        HeroFeature(QStringLiteral("gearshape"), Tidora::tr("Impostazioni di Sistema"),
                    Tidora::tr("Stessa lista di Generali → Elementi di login")),
#else
        // The desktop starts what its autostart folders list: the user's one says where.
        HeroFeature(QStringLiteral("folder"), Tidora::tr("Cartella autostart"),
                    Tidora::tr("Stessa lista di %1")
                        .arg(Formatting::homeShownPath(XdgAutostartLoginItem::autostartFolder()))),
#endif
        HeroFeature(QStringLiteral("app.badge"), Tidora::tr("Rimuove solo l'apertura automatica"),
                    Tidora::tr("L'app in sé non viene toccata")),
    };
}

} // namespace LoginItemsTab

// ---- LoginItemsListModel -----------------------------------------------------------

int LoginItemsListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LoginItemsListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and rows past the end, so the row below
    // can be used without a range check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LoginItemEntry &entry = m_entries[index.row()];
    switch (role) {
    case IdRole:
        // As text, which QML can compare and store without knowing QUuid.
        return entry.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case PathRole:
        return entry.path.value_or(QString());
    case IsSelectedRole:
        return entry.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> LoginItemsListModel::roleNames() const
{
    return {{IdRole, "entryId"}, {NameRole, "name"}, {PathRole, "path"}, {IsSelectedRole, "isSelected"}};
}

void LoginItemsListModel::setEntries(QList<LoginItemEntry> entries)
{
    // A reset, since the new list need not share any row with the old one; row numbers kept from
    // before no longer hold. The entries change between the two calls, as views require, and
    // selectionChanged comes last so that its listeners count the new list.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit selectionChanged();
}

bool LoginItemsListModel::setSelected(int row, bool selected)
{
    // An unchanged tick sends no signal, so a checkbox that writes back the value it has just been
    // given does not start another round of updates.
    if (row < 0 || row >= m_entries.size() || m_entries[row].isSelected == selected)
        return false;
    m_entries[row].isSelected = selected;
    // Just the tick role is announced, so views need not read the name and path of the row again.
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {IsSelectedRole});
    emit selectionChanged();
    return true;
}

QList<LoginItemEntry> LoginItemsListModel::selectedEntries() const
{
    // Copies, so a removal running on the thread pool does not depend on what happens to the model
    // meanwhile.
    QList<LoginItemEntry> selected;
    for (const LoginItemEntry &entry : m_entries) {
        if (entry.isSelected)
            selected.append(entry);
    }
    return selected;
}

int LoginItemsListModel::selectedCount() const
{
    // Counted afresh at each call: there is no stored total that setEntries and setSelected would
    // have to keep in step.
    int count = 0;
    for (const LoginItemEntry &entry : m_entries)
        count += entry.isSelected ? 1 : 0;
    return count;
}

// ---- LoginItemsTabController ---------------------------------------------------------

using namespace LoginItemsTab;

namespace {

// Each feature is wrapped in a QVariant because QML reads the list as a QVariantList.
QVariantList featureList(const QList<HeroFeature> &features)
{
    QVariantList list;
    for (const HeroFeature &feature : features)
        list.append(QVariant::fromValue(feature));
    return list;
}

// What one reading gave.
struct Reading
{
    // The sample mark travels with the result, because the showcase mode may be switched while the
    // reading runs; the mark tells what this list really came from.
    LoginItemsEngine::ScanResult result;
    bool isSample = false;
};

// Calls `handler` with the result of `future` on the main thread, always
// from the event loop, never inside this call (a continuation attached with
// QFuture::then may run at once when the work has already finished, before
// the caller has shown that it started).
template<typename T, typename Handler>
void whenFinished(const QFuture<T> &future, Handler handler)
{
    // The watcher belongs to the application, not to the controller, so the handler still runs
    // when the tab has been closed in the meantime. A handler must therefore check by itself that
    // its controller is alive.
    auto *watcher = new QFutureWatcher<T>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, handler = std::move(handler)]() mutable {
                         // Deletion waits for the event loop, so the watcher can still give its
                         // result on the next line.
                         watcher->deleteLater();
                         handler(watcher->result());
                     });
    // Set after the connection, so that the end of a very short task cannot be missed.
    watcher->setFuture(future);
}

} // namespace

LoginItemsTabController::LoginItemsTabController(QObject *parent)
    : LoginItemsTabController(Services::standard(), parent)
{
}

LoginItemsTabController::LoginItemsTabController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new LoginItemsListModel(this))
{
    // The counts, the button states and the texts that depend on ticks have viewChanged as their
    // notifier; without this link they would stay stale when the model changes.
    connect(m_model, &LoginItemsListModel::selectionChanged, this, &LoginItemsTabController::viewChanged);
}

void LoginItemsTabController::setServices(Services services)
{
    // Work already on the thread pool keeps the copies it took; the new services count from the
    // next operation on.
    m_services = std::move(services);
}

LoginItemsTabController::Face LoginItemsTabController::face() const
{
    // The order of the tests matters. Rows come first, so the old list stays visible during a new
    // reading; then a running reading hides the outcome of the previous one. Before the first
    // reading, with no rows and no flag set, the answer is Empty.
    if (m_model->rowCount() > 0)
        return Face::List;
    if (m_isLoading)
        return Face::Nothing;
    return m_isUnavailable ? Face::Unavailable : Face::Empty;
}

int LoginItemsTabController::itemCount() const
{
    return m_model->rowCount();
}

int LoginItemsTabController::selectedCount() const
{
    return m_model->selectedCount();
}

QString LoginItemsTabController::selectionText() const
{
    return LoginItemsTab::selectionText(selectedCount(), itemCount());
}

bool LoginItemsTabController::canReload() const
{
    return !m_isLoading && !m_isRemoving;
}

QString LoginItemsTabController::reloadButtonLabel() const
{
    return m_isLoading ? Tidora::tr("Aggiorno…") : Tidora::tr("Aggiorna elenco");
}

bool LoginItemsTabController::canRemove() const
{
    return selectedCount() > 0 && !m_isRemoving;
}

QString LoginItemsTabController::removeButtonLabel() const
{
    return m_isRemoving ? Tidora::tr("Rimozione in corso…") : Tidora::tr("Rimuovi selezionate");
}

QString LoginItemsTabController::confirmMessage() const
{
    return LoginItemsTab::confirmMessage(selectedCount());
}

QString LoginItemsTabController::unavailableText() const
{
    return LoginItemsTab::unavailableText(standardSource(), m_unreadableFolder, m_unreadableError);
}

QVariantList LoginItemsTabController::unavailableFeatures() const
{
    return featureList(LoginItemsTab::unavailableFeatures());
}

QVariantList LoginItemsTabController::emptyFeatures() const
{
    return featureList(LoginItemsTab::emptyFeatures());
}

void LoginItemsTabController::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit viewChanged();
}

void LoginItemsTabController::setRemoving(bool value)
{
    if (m_isRemoving == value)
        return;
    m_isRemoving = value;
    emit viewChanged();
}

void LoginItemsTabController::setResult(std::optional<QString> message, bool isWarning)
{
    // Without a value there is no message at all, which hasResultMessage tells apart from an empty
    // text. The signal goes out even when nothing differs.
    m_lastResultMessage = std::move(message);
    m_resultIsWarning = isWarning;
    emit viewChanged();
}

void LoginItemsTabController::setSelected(int row, bool selected)
{
    // Ticks are frozen during a removal: its entries were copied at the start, so a later change
    // would show a choice that the running batch does not follow.
    if (!m_isRemoving)
        m_model->setSelected(row, selected);
}

void LoginItemsTabController::openLoginItemsSettings()
{
    if (m_services.openSystemSettings)
        m_services.openSystemSettings(QString::fromLatin1(SystemSettingsLink::loginItemsPane));
}

void LoginItemsTabController::unavailableAction()
{
    if (standardSource() == Source::systemEvents) {
        openLoginItemsSettings();
        return;
    }
    if (!m_services.reveal)
        return;
    // Read once and kept for the failure message, which must name the folder that was asked for
    // even if a later reading has replaced m_unreadableFolder.
    const QString folder = refusingFolder(m_unreadableFolder);
    const QPointer<LoginItemsTabController> self = this;
    m_services.reveal(folder, [self, folder] {
        if (self)
            self->setResult(Tidora::tr("Impossibile mostrare %1: su questo sistema nessun gestore di file ha risposto.")
                                .arg(Formatting::homeShownPath(folder)),
                            true);
    });
}

void LoginItemsTabController::appear()
{
    // A list already present is kept. One that came back empty or refused is read again each time
    // the tab is shown.
    if (m_model->rowCount() == 0 && !m_isLoading)
        reload();
}

void LoginItemsTabController::reload()
{
    // The guard stands here because startReading has none. reloadFinished belongs to this road
    // alone; the reading after a removal ends with removalFinished.
    if (m_isLoading || m_isRemoving)
        return;
    const QPointer<LoginItemsTabController> self = this;
    startReading([self] {
        if (self)
            emit self->reloadFinished();
    });
}

// Shared by reload and removeSelected, which must make sure that no other reading runs. The flag
// goes up and the old message goes away before this call returns; `then` runs once the new list is
// in place.
void LoginItemsTabController::startReading(std::function<void()> then)
{
    setLoading(true);
    setResult(std::nullopt, false);

    // Asked once, on the calling thread; the worker gets the answer as a plain value.
    const bool showcase = m_services.isShowcase && m_services.isShowcase();
    const QPointer<LoginItemsTabController> self = this;
    // The worker holds copies and never touches the controller. Its shared pointer keeps the
    // backend alive even if the tab goes or its services are replaced.
    whenFinished(QtConcurrent::run([services = m_services, showcase] {
        if (showcase) {
            return Reading{LoginItemsEngine::ScanResult::available(
                               services.showcaseItems ? services.showcaseItems() : QList<LoginItemEntry>()),
                           true};
        }
        // No backend counts as a refused list, not as an empty one.
        if (!services.backend)
            return Reading{LoginItemsEngine::ScanResult::unavailable(), false};
        return Reading{LoginItemsEngine::scan(*services.backend), false};
    }), [self, then = std::move(then)](const Reading &reading) {
        if (self) {
            // The loading flag falls last. Were it cleared before m_isUnavailable is set, a
            // refused list would pass for an empty one for a moment, since face() looks at that
            // flag as soon as loading ends.
            self->m_model->setEntries(reading.result.entries);
            self->m_isUnavailable = !reading.result.isAvailable;
            // Both are compared, because the same folder may refuse again for another reason and
            // the panel's text names the reason too.
            if (self->m_unreadableFolder != reading.result.unreadableFolder
                || self->m_unreadableError != reading.result.error) {
                self->m_unreadableFolder = reading.result.unreadableFolder;
                self->m_unreadableError = reading.result.error;
                emit self->unavailableChanged();
            }
            self->m_listIsSample = reading.isSample;
            self->setLoading(false);
            emit self->viewChanged();
        }
        // Runs even when the controller is gone, so each caller tests its own pointer.
        if (then)
            then();
    });
}

void LoginItemsTabController::removeSelected()
{
    // A removal during a reading would act on entries about to be replaced.
    if (m_isRemoving || m_isLoading)
        return;
    const QList<LoginItemEntry> selected = m_model->selectedEntries();
    if (selected.isEmpty())
        return;
    setRemoving(true);

    if (m_listIsSample) {
        // Showcase samples: the removal is only acted out; nothing is asked
        // of the system and nothing is logged.
        QList<LoginItemEntry> left;
        // The unticked entries stay in their order: 5 samples with 2 ticked leave 3. No reading
        // follows, as it would bring the removed samples back, and removalFinished is sent within
        // this call.
        for (const LoginItemEntry &entry : m_model->entries()) {
            if (!entry.isSelected)
                left.append(entry);
        }
        m_model->setEntries(left);
        setRemoving(false);
        setResult(removedMessage(int(selected.size())), false);
        emit removalFinished();
        return;
    }

    // Copied so that the log can still be written after the tab has been closed.
    const Services services = m_services;
    const int requested = int(selected.size());
    const QPointer<LoginItemsTabController> self = this;
    struct Removal
    {
        int removed = 0;
        // Why the first entry that stayed did, when the backend could tell.
        QString reason;
        // What the user must know of the entries that went (a file of
        // theirs set aside in the Trash), in order.
        QStringList notes;
    };
    whenFinished(QtConcurrent::run([backend = services.backend, selected] {
        Removal removal;
        for (const LoginItemEntry &entry : selected) {
            QString reason;
            QString note;
            // Without a backend each entry counts as kept, with no reason given.
            if (backend && LoginItemsEngine::remove(*backend, entry, &reason, &note)) {
                ++removal.removed;
                if (!note.isEmpty())
                    removal.notes.append(note);
            } else if (removal.reason.isEmpty()) {
                // Keeps the first reason that has a text: a failure that came without one leaves
                // the place to a later failure.
                removal.reason = reason;
            }
        }
        return removal;
    }), [self, services, requested](const Removal &removal) {
        const int removed = removal.removed;
        // One success is enough for the success message. With 2 of 3 removed it says 2 and is
        // shown as a warning; the reason is used only when none went.
        const QString message =
            removed > 0 ? removedMessage(removed, removal.notes) : noneRemovedMessage(removal.reason);
        // Comes before the test of `self`: the entries are gone whether or not the tab is still
        // open, so the log must say so. A batch that removed nothing leaves no entry, and the
        // bytes freed are given as 0.
        if (removed > 0 && services.log)
            services.log(QString::fromLatin1(moduleLogName), QString::fromLatin1(logAction), message, 0);
        if (!self)
            return;
        const bool isWarning = removed < requested;
        // Both flags are never up together: removing ends before the reading begins. The message
        // has to wait for the callback because startReading clears the result when it starts, and
        // would wipe a message set here.
        self->setRemoving(false);
        // The message goes up once the fresh list is in.
        self->startReading([self, message, isWarning] {
            if (!self)
                return;
            self->setResult(message, isWarning);
            emit self->removalFinished();
        });
    });
}
