#include "appsettings.h"
#include "demodata.h"
#include "singleinstance.h"
#include "soundplayer.h"
#include "startup.h"
#include "translations.h"
#include "urlhandler.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppSettings::organizationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppSettings::applicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tidora Ridar"));

    // One running program per user: a later start hands its request over and ends.
    SingleInstance instance;
    const QString request = SingleInstance::requestFromArguments(QCoreApplication::arguments());
    if (instance.start(request) == SingleInstance::Role::forwarded)
        return 0;

    Startup::run(Startup::defaultServices());

    Translations::install(Translations::systemLanguage());
    SoundPlayer::registerDefaults();
    DemoData::installAppIconProvider();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Tidora/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    MainAppURLHandler urlHandler;
    QObject::connect(&urlHandler, &MainAppURLHandler::activateRequested, &engine, [&engine] {
        for (QObject *root : engine.rootObjects()) {
            if (auto *window = qobject_cast<QWindow *>(root);
                window && window->objectName() == QLatin1String(Scenes::mainWindowId)) {
                window->show();
                window->raise();
                window->requestActivate();
            }
        }
    });
    QObject::connect(&instance, &SingleInstance::requestReceived, &urlHandler, &MainAppURLHandler::receive);
    // The request this start was given, once the window is up.
    QTimer::singleShot(0, &urlHandler, [&urlHandler, request] { urlHandler.receive(request); });

    return app.exec();
}
