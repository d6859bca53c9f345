#pragma once

#include <QLocalServer>
#include <QObject>

// The local socket on which the menu-bar program listens for the main
// program's "quit" request and for a later copy's "show" request. Only a
// process of the same user is heard; any other request, and anything from
// another user, is dropped unanswered. The socket also marks the one running
// copy: a copy that finds another one listening asks it to show its panel
// and gives way to it.
//
// Copies started together (the login session's autostart entry and the main
// program, after a logout left the socket file behind) must not both take
// the path: looking for a listener, removing a socket left behind and
// binding happen under an exclusive lock on a file beside the socket
// (<socket>.lock, flock), and so does closing, which removes the socket.
class HelperQuitListener : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Listening,
        // Another copy listens and has taken the request to show its panel.
        AnotherCopyRunning,
        // Another copy listens but did not answer within the wait: it is
        // ending, or hangs.
        AnotherCopySilent,
        Failed,
    };

    explicit HelperQuitListener(QString socketPath, QObject *parent = nullptr);
    ~HelperQuitListener() override;

    // Starts listening, or finds the copy that does. A socket left behind by
    // a copy that ended without cleaning up is replaced. A live copy is
    // asked at once to show its panel (requestShow); one that does not
    // answer is ending (a copy stops listening as soon as it is asked to
    // quit, and answers nothing once its loop has ended): this waits up to
    // `waitForEndingMs` for it to go and then takes its place.
    Result listen(int waitForEndingMs = 3000);
    QString errorString() const { return m_error; }
    bool isListening() const { return m_server.isListening(); }

    // Stops listening and removes the socket (under the lock), so that a new
    // copy can start at once; requests still pending are dropped unanswered.
    // A quit request does this before it is answered.
    void close();

    // Asks the copy listening at `socketPath` to show its panel. False when
    // no copy of this user answers there within `timeoutMs`.
    static bool requestShow(const QString &socketPath, int timeoutMs = 2000);

    // The request line of requestShow (the main program's quit request is
    // HelperSocket::quitRequest).
    static constexpr const char *showRequest = "show";

    // The lock file that guards the socket at `socketPath`.
    static QString lockPath(const QString &socketPath);

signals:
    void quitRequested();
    void showRequested();

private:
    void acceptConnection();
    bool bind();

    QString m_path;
    QLocalServer m_server;
    QString m_error;
};
