#pragma once

#include "activitynames.h"
#include "cestinoengine.h"
#include "cleanablerecords.h"
#include "usertrash.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The logic of the "Svuota Cestino" screen (CestinoView.qml): list the
// Trash, let the user untick items, delete the ticked ones for good, log,
// report and list again. The screen owns it and all of its state.
namespace Cestino {

// Module name and action of the activity-log entry (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleSvuotaCestino;
inline constexpr const char *logAction = ActivityNames::actionCestinoSvuotato;

// What the screen calls outside itself; tests replace them.
struct Services
{
    // Lists the Trash; runs on the thread pool (CestinoEngine::scan).
    std::function<QList<CleanableItem>()> scan;
    // Deletes the items; runs on the thread pool (CestinoEngine::emptySelected).
    std::function<CestinoEngine::EmptyOutcome(const QList<CleanableItem> &items)> empty;
    // One activity-log entry (ActivityLogger::shared().log).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // The dock icon's cleaning animation (DockIconController::shared()).
    std::function<void()> beginCleaning;
    std::function<void()> endCleaning;

    static Services standard();
};

// "N elementi eliminati · S liberati", followed, when `failed` > 0, by the
// sentence on the items that stayed (which guesses at iCloud).
QString resultMessage(int deleted, qint64 bytesFreed, int failed);
// The same for `outcome`, where the items that stayed are named with why
// (StayedItem): those of which a part went, then those whole; the guess at
// iCloud only for the items of which nothing is known.
QString resultMessage(const CestinoEngine::EmptyOutcome &outcome);
// The sentence on the items of `outcome` of which only a part went, without
// a final period; empty when there are none.
QString partlyDeletedSentence(const CestinoEngine::EmptyOutcome &outcome);
// The details of the log entry: "N elementi eliminati definitivamente".
QString logDetails(int deleted);
// The same for `outcome`, followed by partlyDeletedSentence().
QString logDetails(const CestinoEngine::EmptyOutcome &outcome);
// Whether emptying wrote a log entry: something went (an item, or a part
// of one).
bool isLogged(const CestinoEngine::EmptyOutcome &outcome);
// The confirmation's message for `count` items of `bytes` in all.
QString confirmMessage(int count, qint64 bytes);
// The footer: "Selezionati: N di M · S".
QString selectionSummary(int selected, int total, qint64 bytes);
// The header's subtitle for the Trash of `layout`: it names macOS only for
// the macOS Trash.
QString subtitle(UserTrash::Layout layout);

} // namespace Cestino

// The listed Trash items: one row per item, largest first.
class CestinoItemsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CestinoController")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        FormattedSizeRole,
        SizeBytesRole,
        IsSelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CleanableItem> &items() const { return m_items; }
    void setItems(QList<CleanableItem> items);
    // False when `row` is out of range or already so.
    bool setSelected(int row, bool selected);
    QList<CleanableItem> selectedItems() const;
    qint64 selectedBytes() const;
    int selectedCount() const;

signals:
    // Any change of the items or of their selection.
    void selectionChanged();

private:
    QList<CleanableItem> m_items;
};

class CestinoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CestinoItemsModel *items READ items CONSTANT)
    Q_PROPERTY(Face face READ face NOTIFY viewChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(bool isEmptying READ isEmptying NOTIFY viewChanged)
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY viewChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY viewChanged)
    Q_PROPERTY(bool lastResultHadFailures READ lastResultHadFailures NOTIFY viewChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY viewChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY viewChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY viewChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY viewChanged)
    Q_PROPERTY(bool canReload READ canReload NOTIFY viewChanged)
    Q_PROPERTY(QString reloadButtonLabel READ reloadButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(bool canEmpty READ canEmpty NOTIFY viewChanged)
    Q_PROPERTY(QString emptyButtonLabel READ emptyButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY viewChanged)
    // The header's subtitle for this system's Trash (Cestino::subtitle).
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // The start card's two lines: maps with icon, title, subtitle.
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatures CONSTANT)

public:
    // What the screen shows below the header and the cards.
    enum class Face {
        List,    // items present: warning, list, footer
        Start,   // no items and not listing: "Cestino già vuoto"
        Nothing, // no items while listing
    };
    Q_ENUM(Face)

    explicit CestinoController(QObject *parent = nullptr);
    CestinoController(Cestino::Services services, QObject *parent = nullptr);

    void setServices(Cestino::Services services);

    CestinoItemsModel *items() const { return m_model; }
    Face face() const;
    bool isLoading() const { return m_isLoading; }
    bool isEmptying() const { return m_isEmptying; }
    bool hasResultMessage() const { return m_lastResultMessage.has_value(); }
    QString resultMessage() const { return m_lastResultMessage.value_or(QString()); }
    bool lastResultHadFailures() const { return m_lastResultHadFailures; }
    int itemCount() const;
    int selectedCount() const;
    qint64 selectedBytes() const;
    QString selectionSummary() const;
    bool canReload() const;
    QString reloadButtonLabel() const;
    bool canEmpty() const;
    QString emptyButtonLabel() const;
    QString confirmMessage() const;
    QString subtitle() const { return Cestino::subtitle(UserTrash::nativeLayout()); }
    QVariantList heroFeatures() const;

    // The screen is shown: lists the Trash unless items are listed already.
    Q_INVOKABLE void appear();
    // "Aggiorna": lists the Trash again (clears the result message). Nothing
    // while a listing or an emptying runs.
    Q_INVOKABLE void reload();
    // The confirmation's "Svuota definitivamente": deletes the ticked items,
    // logs, reports and lists again; an item the user had unticked is
    // listed unticked again. Nothing while an emptying runs or when nothing
    // is ticked.
    Q_INVOKABLE void emptySelected();
    // A row's checkbox.
    Q_INVOKABLE void setSelected(int row, bool selected);

signals:
    void viewChanged();
    // A listing started by reload() has ended.
    void reloadFinished();
    // An emptying has ended, after its listing (the message is set).
    void emptyingFinished();

private:
    // Lists the Trash, then calls `then`. `keepUnticked`: the items that
    // are unticked when the list comes in stay so (by their path).
    void startListing(std::function<void()> then, bool keepUnticked = false);
    void setLoading(bool value);
    void setEmptying(bool value);
    void setResult(std::optional<QString> message, bool hadFailures);

    Cestino::Services m_services;
    CestinoItemsModel *m_model;
    bool m_isLoading = false;
    bool m_isEmptying = false;
    std::optional<QString> m_lastResultMessage;
    bool m_lastResultHadFailures = false;
};
