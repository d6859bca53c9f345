#pragma once

#include "activitynames.h"
#include "herofeature.h"
#include "loginitemsengine.h"
#include "modulerecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The logic of the "Voci di avvio" tab of "Elementi di login"
// (LoginItemsTabView.qml): read the login items, let the user tick them,
// remove the ticked ones after a confirmation, write one activity-log entry
// for the batch, report and read the list again. The tab owns it; a new tab
// (after switching tabs) starts empty and reads the list again.
namespace LoginItemsTab {

// Module name and action of the activity-log entry (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleElementiDiLogin;
inline constexpr const char *logAction = ActivityNames::actionRimosseVociDiAvvio;

// What the tab calls outside itself; tests replace them.
struct Services
{
    // Where the login items come from (LoginItemsEngine::systemBackend());
    // called on the thread pool.
    std::shared_ptr<LoginItemsEngine::Backend> backend;
    // One activity-log entry (ActivityLogger::shared().log).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // Whether the showcase mode is on (DemoMode::isActive), asked at every
    // reading; then the list is DemoData::loginItems().
    std::function<bool()> isShowcase;
    std::function<QList<LoginItemEntry>()> showcaseItems;
    // Opens a System Settings pane by its address (SystemSettingsLink::open).
    std::function<void(const QString &address)> openSystemSettings;
    // Shows a file or folder selected in the file manager (FinderReveal::reveal);
    // `failed` runs on the main thread when nothing could be shown.
    std::function<void(const QString &path, std::function<void()> failed)> reveal;

    static Services standard();
};

// Where this system keeps the login items, which the tab's texts name:
// System Events on macOS, the autostart folders elsewhere (systemBackend()).
enum class Source {
    systemEvents,
    autostartFolders,
};
Source standardSource();

// The header's subtitle: when the items start.
QString subtitle(Source source = standardSource());
// The loading row: where the list is read from.
QString loadingText(Source source = standardSource());

// "N voci rimosse dall'avvio automatico", then the backend's notes on the
// entries that went (Backend::remove), each a sentence of its own.
QString removedMessage(int count, const QStringList &notes = {});
// The message when nothing could be removed: "Nessuna voce rimossa: " and
// `reason` (why the backend kept the first entry, in the interface
// language), or the automation hint of System Events when it has none.
QString noneRemovedMessage(const QString &reason = QString());
// The footer: "Selezionate: N di M".
QString selectionText(int selected, int total);
// The confirmation's message for `count` entries.
QString confirmMessage(int count, Source source = standardSource());
// The unavailable panel: why the list cannot be read here. System Events
// refused (macOS); elsewhere the user's autostart folder `folder` refused
// with `error` (an errno), which the text names.
QString unavailableText(Source source = standardSource(), const QString &folder = QString(), int error = 0);
// Its button: "Apri Impostazioni" (the Login Items pane of System Settings)
// with System Events; elsewhere the reveal button's label (FinderReveal),
// which shows the folder in the file manager.
QString unavailableButtonLabel(Source source = standardSource());
// The lines of the unavailable panel (naming the user's autostart folder
// where the list is read from the autostart folders) and of the empty-list
// card.
QList<HeroFeature> unavailableFeatures(Source source = standardSource());
QList<HeroFeature> emptyFeatures();

} // namespace LoginItemsTab

// The listed login items, one row each, in list order.
class LoginItemsListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LoginItemsTabController")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        PathRole, // empty when the entry has none
        IsSelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LoginItemEntry> &entries() const { return m_entries; }
    void setEntries(QList<LoginItemEntry> entries);
    // False when `row` is out of range or already so.
    bool setSelected(int row, bool selected);
    QList<LoginItemEntry> selectedEntries() const;
    int selectedCount() const;

signals:
    // Any change of the entries or of their ticks.
    void selectionChanged();

private:
    QList<LoginItemEntry> m_entries;
};

class LoginItemsTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LoginItemsListModel *items READ items CONSTANT)
    Q_PROPERTY(Face face READ face NOTIFY viewChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(bool isRemoving READ isRemoving NOTIFY viewChanged)
    Q_PROPERTY(bool isUnavailable READ isUnavailable NOTIFY viewChanged)
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY viewChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY viewChanged)
    // The last removal left some ticked entry in place (the warning tint).
    Q_PROPERTY(bool resultIsWarning READ resultIsWarning NOTIFY viewChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY viewChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY viewChanged)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY viewChanged)
    Q_PROPERTY(bool canReload READ canReload NOTIFY viewChanged)
    Q_PROPERTY(QString reloadButtonLabel READ reloadButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY viewChanged)
    Q_PROPERTY(QString removeButtonLabel READ removeButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY viewChanged)
    // The header's subtitle and the loading row's text, as this system
    // keeps its login items.
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    // The unavailable panel: its text (it names the folder that refused and
    // why), its lines and its button's label.
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableChanged)
    Q_PROPERTY(QVariantList unavailableFeatures READ unavailableFeatures CONSTANT)
    Q_PROPERTY(QString unavailableButtonLabel READ unavailableButtonLabel CONSTANT)
    Q_PROPERTY(QVariantList emptyFeatures READ emptyFeatures CONSTANT)

public:
    // What the tab shows under the header and the cards.
    enum class Face {
        List,        // entries present: the list and the footer
        Unavailable, // no entries, the system refused the list
        Empty,       // no entries, the list was read
        Nothing,     // no entries while reading
    };
    Q_ENUM(Face)

    explicit LoginItemsTabController(QObject *parent = nullptr);
    explicit LoginItemsTabController(LoginItemsTab::Services services, QObject *parent = nullptr);

    void setServices(LoginItemsTab::Services services);

    LoginItemsListModel *items() const { return m_model; }
    Face face() const;
    bool isLoading() const { return m_isLoading; }
    bool isRemoving() const { return m_isRemoving; }
    bool isUnavailable() const { return m_isUnavailable; }
    bool hasResultMessage() const { return m_lastResultMessage.has_value(); }
    QString resultMessage() const { return m_lastResultMessage.value_or(QString()); }
    bool resultIsWarning() const { return m_resultIsWarning; }
    int itemCount() const;
    int selectedCount() const;
    QString selectionText() const;
    bool canReload() const;
    QString reloadButtonLabel() const;
    bool canRemove() const;
    QString removeButtonLabel() const;
    QString confirmMessage() const;
    QString subtitle() const { return LoginItemsTab::subtitle(); }
    QString loadingText() const { return LoginItemsTab::loadingText(); }
    QString unavailableText() const;
    QVariantList unavailableFeatures() const;
    QString unavailableButtonLabel() const { return LoginItemsTab::unavailableButtonLabel(); }
    QVariantList emptyFeatures() const;

    // The tab is shown: reads the list when it holds no entries.
    Q_INVOKABLE void appear();
    // "Aggiorna elenco": reads the list again (clears the result message).
    // Nothing while a reading or a removal runs.
    Q_INVOKABLE void reload();
    // The confirmation's "Rimuovi": removes the ticked entries one after
    // another, logs the batch, reads the list again and then shows the
    // result. Nothing while a reading or a removal runs, or with no tick.
    Q_INVOKABLE void removeSelected();
    // A row's checkbox.
    Q_INVOKABLE void setSelected(int row, bool selected);
    // "Apri Impostazioni" of the unavailable panel (System Events).
    Q_INVOKABLE void openLoginItemsSettings();
    // The unavailable panel's button: the Login Items pane of System
    // Settings with System Events; elsewhere the folder that refused, shown
    // in the file manager (a warning result when none answers).
    Q_INVOKABLE void unavailableAction();

signals:
    void viewChanged();
    // The folder that refused the list, or its errno, has changed.
    void unavailableChanged();
    // A reading has ended.
    void reloadFinished();
    // A removal has ended, after its reading (the message is set).
    void removalFinished();

private:
    void startReading(std::function<void()> then);
    void setLoading(bool value);
    void setRemoving(bool value);
    void setResult(std::optional<QString> message, bool isWarning);

    LoginItemsTab::Services m_services;
    LoginItemsListModel *m_model;
    bool m_isLoading = false;
    bool m_isRemoving = false;
    bool m_isUnavailable = false;
    // The folder that refused the last reading, and its errno (none with
    // System Events).
    QString m_unreadableFolder;
    int m_unreadableError = 0;
    // The list shown came from the showcase samples.
    bool m_listIsSample = false;
    std::optional<QString> m_lastResultMessage;
    bool m_resultIsWarning = false;
};
