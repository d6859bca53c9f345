#pragma once

#include <QLocalServer>
#include <QObject>

// The local socket on which the menu-bar program listens for the main
// program's "quit" request and for a later copy's "show" request. Only a
// process of the same user is heard; any other request, and anything from
// another user, is dropped unanswered. The socket also marks the one running
// copy: a copy that finds another one listening asks it to show its panel
// (requestShow) and gives way to it.
class HelperQuitListener : public QObject
{
    Q_OBJECT

public:
    enum class Result { Listening, AnotherCopyRunning, Failed };

    explicit HelperQuitListener(QString socketPath, QObject *parent = nullptr);
    ~HelperQuitListener() override;

    // Starts listening. A socket left behind by a copy that ended without
    // cleaning up is replaced; while a live copy holds it, this waits up to
    // `waitForOtherMs` for that copy to quit (a restart) before giving up.
    Result listen(int waitForOtherMs = 3000);
    QString errorString() const { return m_server.errorString(); }

    // Asks the copy listening at `socketPath` to show its panel. False when
    // no copy of this user answers there.
    static bool requestShow(const QString &socketPath, int timeoutMs = 2000);

    // The request line of requestShow (the main program's quit request is
    // HelperSocket::quitRequest).
    static constexpr const char *showRequest = "show";

signals:
    void quitRequested();
    void showRequested();

private:
    void acceptConnection();

    QString m_path;
    QLocalServer m_server;
};
