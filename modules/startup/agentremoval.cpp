#include "agentremoval.h"

namespace AgentRemoval {

CleaningModule::Removal removal(Remover remover)
{
    return [remover = std::move(remover)](const QList<CleanableItem> &items) {
        const LaunchAgents::RemovalOutcome outcome = remover(items);
        // Every agent still in place stays listed, named with its reason.
        QList<CleaningModule::FailedItem> failed;
        failed.reserve(outcome.failed.size());
        for (const LaunchAgents::FailedAgent &agent : outcome.failed)
            failed.append(CleaningModule::FailedItem{agent.item, agent.reason});
        return CleaningModule::RemovalOutcome(outcome.movedCount, outcome.bytesFreed, std::move(failed));
    };
}

} // namespace AgentRemoval
