#include "helperquitlistener.h"

#include "loginitem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connection that sends nothing useful is dropped after this time.
constexpr int idleTimeoutMs = 2000;
// The lock is held only for a look at the socket and a bind; a copy that
// cannot have it in this time gives up.
constexpr int lockTimeoutMs = 10000;
// The shortest wait for a live copy's answer, whatever the wait for an
// ending copy.
constexpr int shortestAnswerWaitMs = 500;

bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

// The exclusive lock on the file beside the socket, held while it lives.
// flock: the system lets it go when the process ends, however it ends.
class SocketPathLock
{
public:
    explicit SocketPathLock(const QString &socketPath)
    {
        const QByteArray path = QFile::encodeName(HelperQuitListener::lockPath(socketPath));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // A file another user made there (in a shared temporary folder) is
        // not a lock of this user's copies.
        struct stat status = {};
        if (::fstat(m_fd, &status) != 0 || status.st_uid != ::geteuid() || !S_ISREG(status.st_mode)) {
            m_error = QStringLiteral("%1: non appartiene a questo utente").arg(QFile::decodeName(path));
            ::close(m_fd);
            m_fd = -1;
        }
    }

    ~SocketPathLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }

    SocketPathLock(const SocketPathLock &) = delete;
    SocketPathLock &operator=(const SocketPathLock &) = delete;

    bool acquire(int timeoutMs)
    {
        if (m_fd < 0)
            return false;
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            if (deadline.hasExpired()) {
                m_error = QStringLiteral("il blocco è tenuto da un'altra copia");
                return false;
            }
            QThread::msleep(10);
        }
    }

    const QString &error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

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
    close();
}

QString HelperQuitListener::lockPath(const QString &socketPath)
{
    return socketPath + QStringLiteral(".lock");
}

bool HelperQuitListener::bind()
{
    if (!m_server.listen(m_path))
        return false;
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

HelperQuitListener::Result HelperQuitListener::listen(int waitForEndingMs)
{
    const QDeadlineTimer deadline(waitForEndingMs);
    for (;;) {
        {
            SocketPathLock lock(m_path);
            if (!lock.acquire(lockTimeoutMs)) {
                m_error = lock.error();
                return Result::Failed;
            }
            if (bind())
                return Result::Listening;
            if (m_server.serverError() != QAbstractSocket::AddressInUseError) {
                m_error = m_server.errorString();
                return Result::Failed;
            }
            if (!someoneListens(m_path)) {
                // Left behind by a copy that did not end cleanly.
                if (!QLocalServer::removeServer(m_path)) {
                    m_error = QStringLiteral("%1: il socket rimasto non si può togliere").arg(m_path);
                    return Result::Failed;
                }
                if (bind())
                    return Result::Listening;
                m_error = m_server.errorString();
                return Result::Failed;
            }
        }
        // A copy listens: a running one answers at once; one that is ending
        // answers nothing and goes away.
        const int answerWaitMs = int(std::max<qint64>(shortestAnswerWaitMs, deadline.remainingTime()));
        if (requestShow(m_path, answerWaitMs))
            return Result::AnotherCopyRunning;
        if (deadline.hasExpired())
            return Result::AnotherCopySilent;
        QThread::msleep(50);
    }
}

void HelperQuitListener::close()
{
    if (!m_server.isListening())
        return;
    // Closing removes the socket file: not while another copy is between
    // its look at the path and its bind. Without the lock (another copy
    // holds it for longer than it ever should) the socket is closed all the
    // same.
    SocketPathLock lock(m_path);
    lock.acquire(lockTimeoutMs);
    m_server.close();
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
            // A copy that is ending shows nothing more: the copy that asked
            // waits for it to go and takes its place.
            if ((!quit && request != showRequest) || !m_server.isListening()) {
                socket->abort();
                return;
            }
            if (quit)
                close();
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
