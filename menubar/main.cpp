#include "applanguage.h"
#include "appsettings.h"
#include "helperquitlistener.h"
#include "l10n.h"
#include "log.h"
#include "loginitem.h"
#include "soundplayer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppSettings::organizationDomain));
    QCoreApplication::setApplicationName(QStringLiteral("TidoraCleanMenuBar"));
    QApplication::setQuitOnLastWindowClosed(false);

    SoundPlayer::registerDefaults();

    // The language the main program stored for this program.
    AppLanguage::installInterfaceLanguage(QString::fromLatin1(AppLanguage::menuBarDomain));

    // The main program asks this program to quit over a local socket; a copy
    // that finds another one running gives way to it.
    HelperQuitListener listener(HelperSocket::path(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier)));
    switch (listener.listen()) {
    case HelperQuitListener::Result::Listening:
        break;
    case HelperQuitListener::Result::AnotherCopyRunning:
        return 0;
    case HelperQuitListener::Result::Failed:
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar HelperQuitListener.listen errore %1")
                                             .arg(listener.errorString());
        break;
    }
    QObject::connect(&listener, &HelperQuitListener::quitRequested, &app, &QCoreApplication::quit);

    // Lives in the menu bar (the system tray elsewhere) when there is one;
    // without one it keeps running quietly until asked to quit.
    std::unique_ptr<QSystemTrayIcon> tray;
    QMenu menu;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        QAction *quit = menu.addAction(Tidora::tr("Esci"));
        QObject::connect(quit, &QAction::triggered, &app, &QCoreApplication::quit);
        tray->setContextMenu(&menu);
        tray->show();
    }
    return app.exec();
}
