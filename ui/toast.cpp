#include "toast.h"

#include <cmath>

ToastMessage::ToastMessage()
    : id(QUuid::createUuid())
{
}

ToastMessage::ToastMessage(QString text, Kind kind)
    : id(QUuid::createUuid())
    , text(std::move(text))
    , kind(kind)
{
}

SystemToastTimer::SystemToastTimer(QObject *parent)
    : ToastTimer(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastTimer::timeout);
}

void SystemToastTimer::start(int milliseconds)
{
    m_timer.start(milliseconds);
}

void SystemToastTimer::stop()
{
    m_timer.stop();
}

bool SystemToastTimer::isActive() const
{
    return m_timer.isActive();
}

ToastState::ToastState(QObject *parent)
    : ToastState(std::make_unique<SystemToastTimer>(), parent)
{
}

ToastState::ToastState(std::unique_ptr<ToastTimer> timer, QObject *parent)
    : ObservableState(parent)
    , m_timer(std::move(timer))
{
    connect(m_timer.get(), &ToastTimer::timeout, this, &ToastState::dismissalDue);
}

void ToastState::setSeconds(double seconds)
{
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    publish(m_seconds, seconds, &ToastState::secondsChanged);
}

void ToastState::setToast(std::optional<ToastMessage> message)
{
    // A new message (or none) cancels the dismissal of the old one.
    m_timer->stop();
    m_timedId = QUuid();
    publish(m_toast, message, &ToastState::toastChanged);
    if (m_toast && m_toast->kind == ToastMessage::Kind::success) {
        m_timedId = m_toast->id;
        m_timer->start(int(std::lround(m_seconds * 1000)));
    }
}

void ToastState::showSuccess(const QString &text)
{
    setToast(ToastMessage(text, ToastMessage::Kind::success));
}

void ToastState::showFailure(const QString &text)
{
    setToast(ToastMessage(text, ToastMessage::Kind::failure));
}

void ToastState::close()
{
    setToast(std::nullopt);
}

void ToastState::dismissalDue()
{
    // Only the message the timer was started for is dismissed.
    if (!m_toast || m_toast->id != m_timedId)
        return;
    m_timedId = QUuid();
    publish(m_toast, std::optional<ToastMessage>(), &ToastState::toastChanged);
}
