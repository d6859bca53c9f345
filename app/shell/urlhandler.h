#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppUpdater;
class QCoreApplication;

// The receiver of the "tidoraclean" URL scheme, through which the menu-bar
// program (and any other program) brings the main program forward, opens its
// settings or starts its own update check.
class MainAppURLHandler : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr const char *scheme = "tidoraclean";

    enum class Command {
        none,            // nothing beyond the activation
        openSettings,    // host "impostazioni"
        checkForUpdates, // host "aggiornamenti"
    };
    Q_ENUM(Command)

    // What a URL asks for.
    struct Decision
    {
        bool activate = false; // bring the program to the front first
        Command command = Command::none;
        friend bool operator==(const Decision &, const Decision &) = default;
    };

    // The decision for the URL text `url`, without any effect. Only the
    // scheme "tidoraclean", compared exactly (letter case included), does
    // anything: it activates the program, and its host, compared exactly,
    // picks the command. Path, query and fragment are ignored. A text that is
    // not a well-formed URL (no scheme, spaces, control or non-ASCII
    // characters) does nothing.
    static Decision handleURL(const QString &url);

    // The scheme of a URL text (as written), none when it has none.
    static std::optional<QString> schemeOf(const QString &url);
    // The host of a URL text (as written), none when it has no authority or
    // the host is empty.
    static std::optional<QString> hostOf(const QString &url);

    explicit MainAppURLHandler(QObject *parent = nullptr); // with AppUpdater::shared()
    MainAppURLHandler(AppUpdater *updater, QObject *parent);
    ~MainAppURLHandler() override;

    // Carries out handleURL(url): activateRequested(), then
    // openSettingsRequested() or a check of the updater.
    Q_INVOKABLE void receive(const QString &url);

    // Takes the links the system hands over ("tidoraclean://…" opened by the
    // helper or a browser) on both roads Qt uses, until this object is
    // destroyed: file-open events on `application` (eventFilter) and Qt's
    // handler of the scheme (QDesktopServices::setUrlHandler; on macOS Qt
    // 6.8.0 to 6.8.2 deliver links only there). Both go to receive().
    void listen(QCoreApplication *application);

    // A link delivered as a file-open event goes to receive(). Other events
    // pass on.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void activateRequested();
    void openSettingsRequested();

private slots:
    // The scheme's handler (QDesktopServices calls it by name).
    void receiveLink(const QUrl &url);

private:
    // receive() of a delivered link; false, doing nothing, for a local file
    // or an invalid URL.
    bool takeLink(const QUrl &url);

    AppUpdater *m_updater;
    bool m_isSchemeHandler = false;
};
