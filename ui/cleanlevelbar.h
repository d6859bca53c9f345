#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulestate.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Texts of the cleaning levels ("Solo cache", "Consigliato", "Avanzato").
namespace CleanLevelBar {

// The button title of `level`.
QString title(CleanLevel level);
// The line under the buttons: the level's description, or the custom-choice
// text when no level is chosen.
QString description(const std::optional<CleanLevel> &level);

} // namespace CleanLevelBar

// The compact label of a risk beside an item ("Cache", "Si ricrea",
// "Controlla prima", "Scegli tu") and its colour.
namespace RiskTag {

QString title(CleanRisk risk);
QColor color(CleanRisk risk);

} // namespace RiskTag

// What the level bar of a cleaning list does, bound to the module's state:
// applying a level ticks every item whose risk is known by that level's rule,
// and ticking anything by hand (or a new scan's selection) falls back to the
// custom choice. QML: `CleanLevelBarController { state: … }` (the bar
// CleanLevelBar.qml makes one for its state).
class CleanLevelBarController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CleaningModuleState *state READ state WRITE setState NOTIFY stateChanged)
    // The state's level as a number (CleanLevel), undefined for the custom choice.
    Q_PROPERTY(QVariant level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString description READ description NOTIFY levelChanged)
    // One entry per level, in order: {level: int, title: string}.
    Q_PROPERTY(QVariantList levels READ levels CONSTANT)
    // Applications whose risk map is still being built.
    Q_PROPERTY(int pendingApplications READ pendingApplications NOTIFY pendingApplicationsChanged)

public:
    // The risk of an item, looked up away from the main thread.
    using RiskLookup = std::function<std::optional<CleanRisk>(const CleanableItem &)>;

    explicit CleanLevelBarController(QObject *parent = nullptr);
    ~CleanLevelBarController() override;

    CleaningModuleState *state() const { return m_state; }
    void setState(CleaningModuleState *state);

    QVariant level() const;
    QString description() const;
    QVariantList levels() const;
    int pendingApplications() const { return m_pendingApplications; }

    // Replaces ItemExplanations::risk (tests).
    void setRiskLookup(RiskLookup lookup);

    // Applies `level` (a CleanLevel number): returns at once; the risks are
    // looked up on the thread pool and the ticks and the level are written
    // on the main thread when they are known. Out-of-range numbers do nothing.
    Q_INVOKABLE void apply(int level);
    void apply(CleanLevel level);

    // Writes the ticks of `level` from `risks` (item id -> risk) into `state`
    // and sets its level, guarding the custom-choice rule meanwhile. Main
    // thread only.
    static void applyRisks(CleaningModuleState *state, CleanLevel level, const QHash<QUuid, CleanRisk> &risks);

signals:
    void stateChanged();
    void levelChanged();
    void pendingApplicationsChanged();
    // A level's ticks have been written (after apply()).
    void applied(int level);

private:
    void watchSelection();
    static QList<QUuid> selectedIds(const CleaningModuleState *state);

    QPointer<CleaningModuleState> m_state;
    QList<QUuid> m_lastSelection;
    QList<QMetaObject::Connection> m_connections;
    RiskLookup m_riskLookup;
    int m_pendingApplications = 0;
};

// The level and risk texts and colours for QML: the singleton
// `CleanLevelTexts` (RiskTag.qml reads it).
class CleanLevelTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CleanLevelTexts(QObject *parent = nullptr);

    // Empty for a number that is no level or risk.
    Q_INVOKABLE QString levelTitle(int level) const;
    // The description of a level number; undefined: the custom choice.
    Q_INVOKABLE QString levelDescription(const QVariant &level) const;
    Q_INVOKABLE QString riskTitle(int risk) const;
    // Gray for a number that is no risk.
    Q_INVOKABLE QColor riskColor(int risk) const;
};
