#include "dockiconcontroller.h"

DockIconController &DockIconController::shared()
{
    static DockIconController *instance = new DockIconController;
    return *instance;
}

void DockIconController::showIdleIcon()
{
}

void DockIconController::begin(Activity activity)
{
    ++m_counts[static_cast<int>(activity)];
}

void DockIconController::end(Activity activity)
{
    int &count = m_counts[static_cast<int>(activity)];
    if (count > 0)
        --count;
}

int DockIconController::count(Activity activity) const
{
    return m_counts[static_cast<int>(activity)];
}
