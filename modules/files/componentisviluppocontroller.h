#pragma once

#include "cleaningmodulecontroller.h"
#include "herofeature.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

// The logic of the "Componenti sviluppo" screen (ComponentiSviluppoView.qml):
// the tab "Modelli AI e progetti" (DevProjectsEngine, everything to the
// Trash, with the clean levels) and, where Xcode or the simulators are
// installed, the tab "Xcode e simulatori" (DevComponentsEngine, deleted for
// good). Each tab is the generic cleaning cycle with a state of its own that
// outlives switching tabs while the screen exists.
namespace ComponentiSviluppo {

// The tabs, in tab-bar order; their raw values are the Italian titles.
enum class DevTab {
    progetti,
    xcode,
};

const std::array<DevTab, 2> &devTabAllCases();
// "Modelli AI e progetti", "Xcode e simulatori" (fixed, never translated).
QString rawValue(DevTab tab);
// The tab of exactly one of the two texts; none for any other.
std::optional<DevTab> devTabFromRawValue(const QString &raw);

// The module name of the tab's activity-log entries (ActivityNames):
// "Sviluppatori" and "Componenti sviluppo".
const char *moduleLogName(DevTab tab);

// The three lines of the tab's start card.
QList<HeroFeature> heroFeatures(DevTab tab);

// How the cleaning cycle runs for the tab.
CleaningModule::Options options(DevTab tab);

// Sets the texts, the start card, the options, the scan and the removal of
// the tab on `controller`.
void configure(CleaningModuleController &controller, DevTab tab);

} // namespace ComponentiSviluppo

class ComponentiSviluppoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The raw values of the tabs shown: both with Xcode, else the first.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // Whether the tab bar is shown (Xcode or the simulators installed).
    Q_PROPERTY(bool showsTabBar READ showsTabBar CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    // The cleaning controller of the tab shown.
    Q_PROPERTY(CleaningModuleController *current READ current NOTIFY selectedTabChanged)
    Q_PROPERTY(CleaningModuleController *progetti READ progetti CONSTANT)
    Q_PROPERTY(CleaningModuleController *xcode READ xcode CONSTANT)

public:
    // The screen's controller: the projects tab selected, empty states; the
    // Xcode tab exists when DevComponentsEngine::isXcodeInstalled().
    explicit ComponentiSviluppoController(QObject *parent = nullptr);
    // The same, saying whether Xcode is installed (tests).
    ComponentiSviluppoController(bool xcodeInstalled, QObject *parent = nullptr);

    QStringList tabs() const;
    bool showsTabBar() const { return m_xcodeInstalled; }
    QString selectedTab() const;
    // Selects the tab of `raw`; any other text, or the Xcode tab without
    // Xcode, changes nothing.
    void setSelectedTab(const QString &raw);
    ComponentiSviluppo::DevTab selection() const { return m_selection; }

    CleaningModuleController *controllerFor(ComponentiSviluppo::DevTab tab) const;
    // The projects tab unless Xcode is installed and its tab is selected.
    CleaningModuleController *current() const;
    CleaningModuleController *progetti() const { return m_tabs[0]; }
    CleaningModuleController *xcode() const { return m_tabs[1]; }

signals:
    void selectedTabChanged();

private:
    bool m_xcodeInstalled = false;
    ComponentiSviluppo::DevTab m_selection = ComponentiSviluppo::DevTab::progetti;
    std::array<CleaningModuleController *, 2> m_tabs{};
};
