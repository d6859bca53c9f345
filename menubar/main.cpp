#include "applanguage.h"
#include "appsettings.h"
#include "helperapp.h"
#include "helperquitlistener.h"
#include "keyboard.h"
#include "log.h"
#include "loginitem.h"
#include "soundplayer.h"

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tidora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppSettings::organizationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(HelperLayout::helperExecutableName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tidora Ridar"));
    QApplication::setQuitOnLastWindowClosed(false);
    Keyboard::install();

    // The sound settings are the main program's (AppSettings).
    SoundPlayer::registerDefaults();

    // The language the main program stored for this program.
    AppLanguage::installInterfaceLanguage(QString::fromLatin1(AppLanguage::menuBarDomain));

    // The main program asks this program to quit over a local socket; a copy
    // that finds another one running has asked it to show its panel (the
    // user who starts the program again is looking for it) and gives way to
    // it. Without the socket nothing starts: a copy that neither the main
    // program nor a later copy can reach would run on beside the one they
    // reach, with an icon of its own.
    const QString socketPath = HelperSocket::path(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier));
    HelperQuitListener listener(socketPath);
    switch (listener.listen()) {
    case HelperQuitListener::Result::Listening:
        break;
    case HelperQuitListener::Result::AnotherCopyRunning:
        return 0;
    case HelperQuitListener::Result::AnotherCopySilent:
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar HelperQuitListener.requestShow errore %1: la copia in esecuzione "
                              "non risponde")
                   .arg(socketPath);
        return 0;
    case HelperQuitListener::Result::Failed:
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar HelperQuitListener.listen errore %1")
                                             .arg(listener.errorString());
        return 1;
    }
    // The socket goes as soon as the program is ending, so that a copy
    // started meanwhile need not wait.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &listener, &HelperQuitListener::close);

    // The item in the tray (the menu bar on macOS) with the status panel;
    // without a tray, the panel in a small window, whose closing ends the
    // program.
    HelperApp helper;
    helper.answer(listener);
    helper.start();
    return app.exec();
}
