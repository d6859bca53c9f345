// The shell's C++ objects as QML sees them through the module Tidora.App.
#include "testsupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

#ifndef TIDORA_IMPORTED_Tidora_AppPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppPlugin
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
#endif

class TestQmlBindings : public QObject
{
    Q_OBJECT

private slots:
    void shellObjectsReachQml()
    {
        ScopedHome home;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Tidora.App
            QtObject {
                property MainWindowController controller: MainWindowController {}
                property SceneRules scenes: SceneRules {}
                property CheckForUpdatesCommand command: CheckForUpdatesCommand {}
                property MainAppURLHandler urls: MainAppURLHandler {}
                property string selection: controller.selection
                property int moduleCount: controller.modules.length
                property string firstTitle: controller.modules[0].title
                property bool tokenKnown: controller.scanState.dashboardToken !== undefined
                property bool granted: FullDiskAccess.isGranted
                property bool canCheck: AppUpdater.canCheckForUpdates
                property string updaterMessage: AppUpdater.unavailableMessage
                property string byText: DeveloperSignature.byText
                property string symbolPath: DeveloperSignature.symbolPath
                property string windowId: scenes.mainWindowId
                property string commandTitle: command.title
                function goToTrash() { controller.selection = "Svuota Cestino"; return controller.selectedScreen }
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("selection").toString(), QStringLiteral("Scansione Smart"));
        QVERIFY(root->property("moduleCount").toInt() >= 11);
        QCOMPARE(root->property("firstTitle").toString(), QStringLiteral("Scansione Smart"));
        QVERIFY(root->property("tokenKnown").toBool());
        QVERIFY(!root->property("canCheck").toBool());
        QVERIFY(!root->property("byText").toString().isEmpty());
        QVERIFY(root->property("symbolPath").toString().startsWith(QLatin1String("M ")));
        QCOMPARE(root->property("windowId").toString(), QStringLiteral("main"));
        QCOMPARE(root->property("commandTitle").toString(), QStringLiteral("Controlla aggiornamenti…"));
        QVariant screen;
        QVERIFY(QMetaObject::invokeMethod(root.get(), "goToTrash", Q_RETURN_ARG(QVariant, screen)));
        QCOMPARE(screen.toString(), QStringLiteral("CestinoView"));
#if !defined(Q_OS_MACOS)
        QVERIFY(root->property("granted").toBool());
        QVERIFY(!root->property("updaterMessage").toString().isEmpty());
#endif
    }
};

QTEST_GUILESS_MAIN(TestQmlBindings)
#include "tst_qmlbindings.moc"
