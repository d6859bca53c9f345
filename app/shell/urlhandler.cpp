#include "urlhandler.h"

#include "appupdater.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileOpenEvent>
#include <QUrl>

namespace {

bool isUrlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7f)
        return false;
    switch (u) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return false;
    default:
        return true;
    }
}

bool isWellFormed(const QString &url)
{
    if (url.isEmpty())
        return false;
    for (QChar c : url) {
        if (!isUrlCharacter(c))
            return false;
    }
    return true;
}

// Length of the scheme at the start of `url` (before its ':'), 0 when none.
qsizetype schemeLength(const QString &url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return 0;
    if (!url.at(0).isLetter() || url.at(0).unicode() >= 0x80)
        return 0;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = url.at(i);
        const bool allowed = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('+')
            || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!allowed)
            return 0;
    }
    return colon;
}

} // namespace

std::optional<QString> MainAppURLHandler::schemeOf(const QString &url)
{
    if (!isWellFormed(url))
        return std::nullopt;
    const qsizetype length = schemeLength(url);
    if (length == 0)
        return std::nullopt;
    return url.left(length);
}

std::optional<QString> MainAppURLHandler::hostOf(const QString &url)
{
    if (!isWellFormed(url))
        return std::nullopt;
    const qsizetype length = schemeLength(url);
    if (length == 0)
        return std::nullopt;
    const QString rest = url.mid(length + 1);
    if (!rest.startsWith(QLatin1String("//")))
        return std::nullopt;

    // authority = [userinfo "@"] host [":" port], ended by '/', '?' or '#'
    qsizetype end = 2;
    while (end < rest.size() && rest.at(end) != QLatin1Char('/') && rest.at(end) != QLatin1Char('?')
           && rest.at(end) != QLatin1Char('#'))
        ++end;
    QString authority = rest.mid(2, end - 2);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        authority = authority.mid(at + 1);

    QString host = authority;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        host = close < 0 ? QString() : authority.left(close + 1);
    } else {
        const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            host = authority.left(colon);
    }
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

MainAppURLHandler::Decision MainAppURLHandler::handleURL(const QString &url)
{
    const std::optional<QString> urlScheme = schemeOf(url);
    if (!urlScheme || *urlScheme != QLatin1String(scheme))
        return {};

    Decision decision;
    decision.activate = true;
    const std::optional<QString> host = hostOf(url);
    if (host == QLatin1String("impostazioni"))
        decision.command = Command::openSettings;
    else if (host == QLatin1String("aggiornamenti"))
        decision.command = Command::checkForUpdates;
    return decision;
}

MainAppURLHandler::MainAppURLHandler(QObject *parent)
    : MainAppURLHandler(&AppUpdater::shared(), parent)
{
}

MainAppURLHandler::MainAppURLHandler(AppUpdater *updater, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
{
}

void MainAppURLHandler::receive(const QString &url)
{
    const Decision decision = handleURL(url);
    if (!decision.activate)
        return;
    emit activateRequested();
    switch (decision.command) {
    case Command::openSettings:
        emit openSettingsRequested();
        break;
    case Command::checkForUpdates:
        m_updater->checkForUpdates();
        break;
    case Command::none:
        break;
    }
}

MainAppURLHandler::~MainAppURLHandler()
{
    if (m_isSchemeHandler)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void MainAppURLHandler::listen(QCoreApplication *application)
{
    application->installEventFilter(this);
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "receiveLink");
    m_isSchemeHandler = true;
}

bool MainAppURLHandler::takeLink(const QUrl &url)
{
    if (url.isLocalFile() || !url.isValid())
        return false;
    receive(url.toString(QUrl::FullyEncoded));
    return true;
}

void MainAppURLHandler::receiveLink(const QUrl &url)
{
    takeLink(url);
}

bool MainAppURLHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FileOpen && takeLink(static_cast<QFileOpenEvent *>(event)->url()))
        return true;
    return QObject::eventFilter(watched, event);
}
