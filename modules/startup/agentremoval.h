#pragma once

#include "cleaningmodulecontroller.h"
#include "launchagents.h"

#include <functional>

// The removal of the generic cleaning screen made from an agent remover
// (AgentiBackgroundEngine::remove, ControlloMinacceEngine::remove).
namespace AgentRemoval {

using Remover = std::function<LaunchAgents::RemovalOutcome(const QList<CleanableItem> &items)>;

CleaningModule::Removal removal(Remover remover);

} // namespace AgentRemoval
