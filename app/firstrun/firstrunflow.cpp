#include "firstrunflow.h"

#include "consentstore.h"
#include "demomode.h"

FirstRunFlow::Inputs FirstRunFlow::Inputs::fromSystem(bool showcaseActive)
{
    Inputs inputs;
    inputs.consentAccepted = ConsentStore::hasAccepted();
    inputs.showcaseActive = showcaseActive;
    inputs.showcaseConsentRequested = qEnvironmentVariableIsSet(showcaseConsentVariable);
    return inputs;
}

FirstRunFlow::Phase FirstRunFlow::initialPhase(const Inputs &inputs)
{
    // The showcase shows the first-run cards only in its consent run, so
    // that its other pictures show the screens also on a fresh home.
    if (inputs.showcaseActive)
        return inputs.showcaseConsentRequested ? Phase::Consent : Phase::Ready;
    if (!inputs.consentAccepted)
        return Phase::Consent;
    return Phase::Ready;
}

FirstRunFlow::FirstRunFlow(const Inputs &inputs, ConsentController::Actions consentActions, QObject *parent)
    : ObservableState(parent)
    , m_phase(initialPhase(inputs))
    , m_consent(new ConsentController(std::move(consentActions), this))
    , m_welcome(new WelcomeController(this))
{
    // The consent card has recorded the acceptance by the time it signals.
    connect(m_consent, &ConsentController::accepted, this, [this] { moveTo(Phase::Consent, Phase::Welcome); });
    connect(m_welcome, &WelcomeController::started, this, [this] { moveTo(Phase::Welcome, Phase::Ready); });
}

FirstRunFlow::FirstRunFlow(QObject *parent)
    : FirstRunFlow(Inputs::fromSystem(DemoMode::isActive()), ConsentController::Actions::system(), parent)
{
}

void FirstRunFlow::moveTo(Phase from, Phase to)
{
    // Ready is final; each card moves on only from its own phase.
    if (m_phase != from)
        return;
    publish(m_phase, to, &FirstRunFlow::phaseChanged);
}
