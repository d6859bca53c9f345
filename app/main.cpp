#include "appsettings.h"
#include "demodata.h"
#include "soundplayer.h"
#include "translations.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppSettings::organizationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppSettings::applicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tidora Ridar"));

    Translations::install(Translations::systemLanguage());
    SoundPlayer::registerDefaults();
    DemoData::installAppIconProvider();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Tidora/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
