#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The family of this Mac and the names, symbol and pictures that go with it.
namespace MacModel {
Q_NAMESPACE

enum class MacModelCategory {
    iMac,
    macBook,
    macBookAir,
    macBookPro,
    macBookNeo,
    macMini,
    macStudio,
    macPro,
    unknown,
};
Q_ENUM_NS(MacModelCategory)

} // namespace MacModel

using MacModel::MacModelCategory;

// Every family, in declaration order.
const std::array<MacModelCategory, 9> &macModelCategoryAllCases();

// The family name shown to the user, not translated ("MacBook Air", "Mac mini",
// "Mac" for an unrecognised model).
QString displayName(MacModelCategory category);
// The system symbol of the family ("desktopcomputer", "laptopcomputer",
// "macmini", "macstudio", "macpro.gen3").
QString symbolName(MacModelCategory category);
// True for the iMac, every MacBook and an unrecognised model; false for the
// Mac mini, Mac Studio and Mac Pro.
bool hasBuiltInDisplay(MacModelCategory category);
// The picture of the smart scan's start card ("HeroScan", "HeroScanLaptop", ...).
QString heroImageName(MacModelCategory category);
// The idle picture of the dock icon ("DockIconIMac", "DockIconMacBook", ...).
QString dockIconImageName(MacModelCategory category);

// Finds out, once per process, which family of Mac the program runs on.
namespace MacModelDetector {

// Setting it to a family word ("iMac", "MacBook", "MacBookAir", "MacBookPro",
// "MacBookNeo", "MacMini", "MacStudio", "MacPro"; exact case) makes the
// program behave as on that family.
inline constexpr const char *simulationVariable = "SWEEPO_SIMULATE_MODEL";

// The family of this Mac, detected on the first call (which blocks until the
// detection ends; concurrent first callers wait for the one detection) and
// returned unchanged afterwards; unknown when nothing matches.
MacModelCategory current();

// Runs the detection now, without remembering the answer: the simulation
// variable first, then the system's own report; unknown when nothing matches.
MacModelCategory detect();

// The family a simulation word names; none for any other text.
std::optional<MacModelCategory> categoryForSimulationValue(const QString &value);

} // namespace MacModelDetector
