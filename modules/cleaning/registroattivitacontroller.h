#pragma once

#include "activitylogger.h"
#include "observablestate.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The state and actions of the activity-log screen (RegistroAttivitaView.qml):
// the entries as last loaded from the log, the erase confirmation, and the
// texts the screen shows of them. It only reads and erases the log, never
// writes to it. Made fresh with each screen; nothing reloads the list but
// appear(), reload() and clearLog().
class RegistroAttivitaController : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    // The log as last loaded, in file order (ActivityEntry values).
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY entriesChanged)
    // Number of entries, and whether there is any (the list or the start card,
    // and the "Cancella registro" button).
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
    // "<n> operazioni · <freed> liberati · <in Trash> spostati nel Cestino",
    // or "Nessuna operazione registrata finora".
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY entriesChanged)
    // The day sections, newest day first: [{ id, dateLabel, entries: [row] }],
    // each row as entryRow() gives it. Rebuilt on every change of the entries.
    Q_PROPERTY(QVariantList dayGroups READ dayGroups NOTIFY entriesChanged)
    // The erase-confirmation alert is on screen while true.
    Q_PROPERTY(bool showClearConfirm READ showClearConfirm WRITE setShowClearConfirm NOTIFY showClearConfirmChanged)
    // The two lines of the start card shown while the log is empty.
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatures CONSTANT)

public:
    // A screen of the shared log (ActivityLogger::shared(), looked up on the
    // first load or erase).
    explicit RegistroAttivitaController(QObject *parent = nullptr);
    // A screen of `logger`'s file (tests).
    explicit RegistroAttivitaController(ActivityLogger &logger, QObject *parent = nullptr);

    // The log as last loaded, in file order (oldest first).
    QList<ActivityEntry> entries() const { return m_entries; }
    QVariantList entryList() const;
    int entryCount() const { return int(m_entries.size()); }
    bool hasEntries() const { return !m_entries.isEmpty(); }
    QString totalsText() const { return totalsText(m_entries); }
    QVariantList dayGroups() const;
    bool showClearConfirm() const { return m_showClearConfirm; }
    void setShowClearConfirm(bool show);
    QVariantList heroFeatures() const;

    // The screen came on screen: loads the log once control returns to the
    // event loop.
    Q_INVOKABLE void appear();
    // "Aggiorna": entries = the log as the file holds it now (empty when the
    // file is missing or is not a log).
    Q_INVOKABLE void reload();
    // "Cancella registro": asks for the confirmation.
    Q_INVOKABLE void requestClear() { setShowClearConfirm(true); }
    // "Annulla" of the confirmation: closes it, nothing else.
    Q_INVOKABLE void cancelClear() { setShowClearConfirm(false); }
    // "Cancella" of the confirmation: closes it, deletes the log file (a
    // failure is ignored) and empties the list.
    Q_INVOKABLE void clearLog();

    // The totals line of `entries`.
    static QString totalsText(const QList<ActivityEntry> &entries);
    // One entry card: id, moduleIcon (by the stored name), moduleTitle and
    // actionText ("· " and the action), both translated, details unchanged,
    // timeText (time of day in the user's locale), bytesText and showsBytes
    // (at least one byte).
    static QVariantMap entryRow(const ActivityEntry &entry);

signals:
    void entriesChanged();
    void showClearConfirmChanged();

private:
    ActivityLogger &logger() const;

    ActivityLogger *m_logger = nullptr;
    QList<ActivityEntry> m_entries;
    bool m_showClearConfirm = false;
};
