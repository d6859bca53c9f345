#include "helperquitlistener.h"

#include "loginitem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// A connection that sends nothing useful is dropped after this time.
constexpr int idleTimeoutMs = 2000;

bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

} // namespace

HelperQuitListener::HelperQuitListener(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
{
    // Bound in place rather than made elsewhere and renamed over the path
    // (which is what the access options do): so the bind fails while a copy
    // is listening instead of silently taking the path from it. Connections
    // from other users are refused when they arrive.
    m_server.setSocketOptions(QLocalServer::NoOptions);
    connect(&m_server, &QLocalServer::newConnection, this, &HelperQuitListener::acceptConnection);
}

HelperQuitListener::~HelperQuitListener()
{
    m_server.close();
}

HelperQuitListener::Result HelperQuitListener::listen(int waitForOtherMs)
{
    const QDeadlineTimer deadline(waitForOtherMs);
    for (;;) {
        if (m_server.listen(m_path)) {
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
            return Result::Listening;
        }
        if (m_server.serverError() != QAbstractSocket::AddressInUseError)
            return Result::Failed;
        if (!someoneListens(m_path)) {
            // Left behind by a copy that did not end cleanly.
            if (!QLocalServer::removeServer(m_path))
                return Result::Failed;
            continue;
        }
        if (deadline.hasExpired())
            return Result::AnotherCopyRunning;
        QThread::msleep(100);
    }
}

void HelperQuitListener::acceptConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!HelperSocket::isSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(idleTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray pending = socket->peek(HelperSocket::maximumRequestLength + 1);
            const qsizetype end = pending.indexOf('\n');
            if (end < 0) {
                if (pending.size() > HelperSocket::maximumRequestLength)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->read(end + 1).trimmed();
            const bool quit = request == HelperSocket::quitRequest;
            if (!quit && request != showRequest) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            QMetaObject::invokeMethod(this, quit ? &HelperQuitListener::quitRequested : &HelperQuitListener::showRequested,
                                      Qt::QueuedConnection);
        });
    }
}

bool HelperQuitListener::requestShow(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs) || !HelperSocket::isSameUser(socket.socketDescriptor()))
        return false;
    socket.write(QByteArray(showRequest) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer tells that the request was taken, not merely sent.
    const QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    const bool taken = socket.canReadLine() && socket.readLine().trimmed() == "ok";
    socket.abort();
    return taken;
}
