#include "macmodel.h"

namespace {

struct CategoryInfo
{
    MacModelCategory category;
    const char *displayName;
    const char *symbolName;
    bool hasBuiltInDisplay;
    const char *heroImageName;
    const char *dockIconImageName;
    const char *simulationWord; // nullptr: no word names it
};

const CategoryInfo categoryTable[] = {
    {MacModelCategory::iMac, "iMac", "desktopcomputer", true, "HeroScan", "DockIconIMac", "iMac"},
    {MacModelCategory::macBook, "MacBook", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook", "MacBook"},
    {MacModelCategory::macBookAir, "MacBook Air", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook",
     "MacBookAir"},
    {MacModelCategory::macBookPro, "MacBook Pro", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook",
     "MacBookPro"},
    {MacModelCategory::macBookNeo, "MacBook Neo", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook",
     "MacBookNeo"},
    {MacModelCategory::macMini, "Mac mini", "macmini", false, "HeroScanMacMini", "DockIconMacMini", "MacMini"},
    {MacModelCategory::macStudio, "Mac Studio", "macstudio", false, "HeroScanMacStudio", "DockIconMacStudio",
     "MacStudio"},
    {MacModelCategory::macPro, "Mac Pro", "macpro.gen3", false, "HeroScanMacPro", "DockIconMacPro", "MacPro"},
    {MacModelCategory::unknown, "Mac", "desktopcomputer", true, "HeroScan", "DockIconIMac", nullptr},
};

const CategoryInfo &info(MacModelCategory category)
{
    return categoryTable[static_cast<int>(category)];
}

} // namespace

const std::array<MacModelCategory, 9> &macModelCategoryAllCases()
{
    static const std::array<MacModelCategory, 9> cases = {
        MacModelCategory::iMac,    MacModelCategory::macBook,   MacModelCategory::macBookAir,
        MacModelCategory::macBookPro, MacModelCategory::macBookNeo, MacModelCategory::macMini,
        MacModelCategory::macStudio, MacModelCategory::macPro,  MacModelCategory::unknown};
    return cases;
}

QString displayName(MacModelCategory category)
{
    return QString::fromLatin1(info(category).displayName);
}

QString symbolName(MacModelCategory category)
{
    return QString::fromLatin1(info(category).symbolName);
}

bool hasBuiltInDisplay(MacModelCategory category)
{
    return info(category).hasBuiltInDisplay;
}

QString heroImageName(MacModelCategory category)
{
    return QString::fromLatin1(info(category).heroImageName);
}

QString dockIconImageName(MacModelCategory category)
{
    return QString::fromLatin1(info(category).dockIconImageName);
}

namespace MacModelDetector {

std::optional<MacModelCategory> categoryForSimulationValue(const QString &value)
{
    for (const CategoryInfo &entry : categoryTable) {
        if (entry.simulationWord && value == QLatin1String(entry.simulationWord))
            return entry.category;
    }
    return std::nullopt;
}

MacModelCategory detect()
{
    // 1. The simulation variable.
    if (qEnvironmentVariableIsSet(simulationVariable)) {
        if (const auto simulated = categoryForSimulationValue(qEnvironmentVariable(simulationVariable)))
            return *simulated;
    }
    // The hardware report and the model identifier are not consulted here:
    // without a simulated family the model stays unrecognised.
    return MacModelCategory::unknown;
}

MacModelCategory current()
{
    static const MacModelCategory detected = detect();
    return detected;
}

} // namespace MacModelDetector
