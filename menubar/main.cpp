#include "appsettings.h"
#include "l10n.h"
#include "soundplayer.h"
#include "translations.h"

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

    Translations::install(Translations::systemLanguage());
    SoundPlayer::registerDefaults();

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
