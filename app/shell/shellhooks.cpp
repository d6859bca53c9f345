#include "shellhooks.h"

#include "loginitem.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ShellHooks {

namespace {

bool helperNextToExecutable()
{
    return QFileInfo::exists(HelperLayout::helperPathFor(QCoreApplication::applicationDirPath()));
}

Hooks standIns()
{
    Hooks hooks;
    hooks.isShowcaseActive = [] { return false; };
    hooks.currentMacModel = [] { return MacModel{QStringLiteral("Mac"), QStringLiteral("desktopcomputer")}; };
    hooks.playLaunch = [] {};
    hooks.showIdleIcon = [] {};
    hooks.runShowcase = [](SelectModule, ScanState *) {};
    hooks.isHelperEmbedded = &helperNextToExecutable;
    return hooks;
}

} // namespace

Hooks &hooks()
{
    static Hooks installed = standIns();
    return installed;
}

void resetToStandIns()
{
    hooks() = standIns();
}

bool isShowcaseActive()
{
    return hooks().isShowcaseActive ? hooks().isShowcaseActive() : false;
}

MacModel currentMacModel()
{
    if (hooks().currentMacModel)
        return hooks().currentMacModel();
    return MacModel{QStringLiteral("Mac"), QStringLiteral("desktopcomputer")};
}

bool isHelperEmbedded()
{
    return hooks().isHelperEmbedded ? hooks().isHelperEmbedded() : false;
}

} // namespace ShellHooks
