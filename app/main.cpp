#include "appiconimageprovider.h"
#include "applanguage.h"
#include "appsettings.h"
#include "demodata.h"
#include "demomode.h"
#include "dockiconcontroller.h"
#include "keyboard.h"
#include "log.h"
#include "mainpanelactions.h"
#include "macmodel.h"
#include "menubarhelpercontroller.h"
#include "shellhooks.h"
#include "singleinstance.h"
#include "soundplayer.h"
#include "startup.h"
#include "systemmonitor.h"
#include "urlhandler.h"
#include "vetrina.h"

#include <QApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(Tidora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_MyMacPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_StartupPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_AppsPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_FilesPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_UpdatesPlugin)

namespace {

// The services of the rest of the program that the shell calls.
void installShellHooks()
{
    ShellHooks::Hooks &hooks = ShellHooks::hooks();
    hooks.isShowcaseActive = &DemoMode::isActive;
    hooks.currentMacModel = [] {
        const MacModelCategory model = MacModelDetector::current();
        return ShellHooks::MacModel{displayName(model), symbolName(model)};
    };
    hooks.playLaunch = &SoundPlayer::playLaunch;
    hooks.showIdleIcon = [] { DockIconController::shared().showIdleIcon(); };
    hooks.isHelperEmbedded = [] { return MenuBarHelperController::shared().isHelperEmbedded(); };
    hooks.runShowcase = &Vetrina::run;
    // The panel's monitor shows fixed figures in the showcase (the menu-bar
    // program has no showcase and installs nothing).
    SystemMonitor::setShowcaseCheck(&DemoMode::isActive);
}

// The main window among the engine's top-level objects.
QWindow *mainWindow(const QQmlApplicationEngine &engine)
{
    for (QObject *root : engine.rootObjects()) {
        if (auto *window = qobject_cast<QWindow *>(root);
            window && window->objectName() == QLatin1String(Scenes::mainWindowId))
            return window;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppSettings::organizationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppSettings::applicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tidora Ridar"));
    Keyboard::install();

    // One running program per user: a later start hands its request over and
    // ends. A showcase run cannot be handed over (it needs a process of its
    // own); a start that the running program cannot take says so and fails.
    SingleInstance instance;
    const QString request = SingleInstance::requestFromArguments(QCoreApplication::arguments());
    const std::optional<QString> forwardable = DemoMode::isActive() ? std::nullopt : std::optional<QString>(request);
    switch (instance.start(forwardable)) {
    case SingleInstance::Role::forwarded:
        return 0;
    case SingleInstance::Role::refused:
        AppLanguage::installInterfaceLanguage();
        std::fprintf(stderr, "%s\n", qPrintable(SingleInstance::refusalMessage(forwardable)));
        return 2;
    case SingleInstance::Role::primary:
        break;
    }

    installShellHooks();
    Startup::run(Startup::defaultServices());
    AppLanguage::installInterfaceLanguage();
    DemoData::installAppIconProvider();
    DemoData::installSampleHome();

    QQmlApplicationEngine engine;
    AppIconImageProvider::install(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tidora/App/Main.qml")));
    QWindow *window = mainWindow(engine);
    if (!window)
        return 1;

    MainAppURLHandler urlHandler;
    QObject::connect(&urlHandler, &MainAppURLHandler::activateRequested, window, [window] {
        window->show();
        window->raise();
        window->requestActivate();
    });
    QObject::connect(&urlHandler, &MainAppURLHandler::openSettingsRequested, window, [window] {
        if (!QMetaObject::invokeMethod(window, "openSettings"))
            qCWarning(lcTidora, "Tidora Ridar main.openSettings errore: la finestra principale non apre le impostazioni");
    });
    // The program's own menu-bar item, where the shell's rule inserts it.
    MainMenuBarExtra::shared().install([window] {
        if (!QMetaObject::invokeMethod(window, "openSettings"))
            qCWarning(lcTidora, "Tidora Ridar main.openSettings errore: la finestra principale non apre le impostazioni");
    });
    QObject::connect(&instance, &SingleInstance::requestReceived, &urlHandler, &MainAppURLHandler::receive);
    // Links the system delivers (macOS: from the helper or a browser).
    urlHandler.listen(&app);
    // The request this start was given, once the window is up.
    QTimer::singleShot(0, &urlHandler, [&urlHandler, request] { urlHandler.receive(request); });

    return app.exec();
}
