// Draws the generic cleaning screen of a fake module in each of its states
// into PNGs, to look at by eye and as a test that every state loads without
// QML warnings and draws something:
//
//   render_module_screen OUT_FOLDER [--language it|en] [--appearance dark|light|both]
//
// Pictures: start (the scan found nothing), scanning, list (sections, rows
// with their risk tags, level bar), level (after "Consigliato"),
// explanation (the popover of a row), confirm (the alert), result (after
// the removal), failed (a removal in which an item stayed). Run under xvfb-run for the shadows.
//
// Later screens can copy the approach: make the module's controller with a
// fake scan and removal (FakeCleaningModule), hand it to a small QML page as
// an initial property, drive the controller, grab.
#include "fakecleaningmodule.h"
#include "quickscene.h"
#include "removalreason.h"
#include "translations.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {

struct Picture
{
    QString name;
    // Prepares the module before the screen is made.
    std::function<void(FakeCleaningModule &)> prepare;
    // Drives the shown screen to the state to draw; false when it fails.
    std::function<bool(FakeCleaningModule &, QuickScene &)> drive;
};

bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

bool listShown(FakeCleaningModule &module, QuickScene &scene)
{
    CleaningModuleController *controller = module.controller();
    if (!waitFor([&] { return !controller->isScanning() && controller->categoryModel()->pendingLookups() == 0; }))
        return false;
    scene.settle(200);
    return controller->body() == CleaningModuleController::Body::List;
}

bool applyLevel(QuickScene &scene, int level)
{
    QQuickItem *bar = findVisualItem(scene.window()->contentItem(), QStringLiteral("levelBar"));
    QObject *levels = bar ? bar->property("controller").value<QObject *>() : nullptr;
    if (!levels || !QMetaObject::invokeMethod(levels, "apply", Q_ARG(int, level)))
        return false;
    return waitFor([&] { return levels->property("level").toInt() == level; });
}

QList<Picture> pictures()
{
    const auto sample = [](FakeCleaningModule &module) {
        module.record->scanResult = FakeCleaningModule::sampleCategories();
        module.record->reports = {{1.0, QStringLiteral("Esaminate 14 cartelle in Libreria")}};
        module.controller()->setShowsCleanLevels(true);
    };
    return {
        {QStringLiteral("start"), [](FakeCleaningModule &) {},
         [](FakeCleaningModule &module, QuickScene &) {
             return waitFor([&] { return module.record->scanRuns.load() == 1 && !module.controller()->isScanning(); });
         }},
        {QStringLiteral("scanning"),
         [](FakeCleaningModule &module) {
             module.record->holdScan = true;
             module.record->reports = {{0.42, QStringLiteral("Cache utente: com.spotify.client")}};
         },
         [](FakeCleaningModule &module, QuickScene &) {
             return waitFor([&] { return module.record->scansWaiting.load() == 1; });
         }},
        {QStringLiteral("list"), sample, listShown},
        {QStringLiteral("level"), sample,
         [](FakeCleaningModule &module, QuickScene &scene) {
             return listShown(module, scene) && applyLevel(scene, int(CleanLevel::recommended));
         }},
        {QStringLiteral("explanation"), sample,
         [](FakeCleaningModule &module, QuickScene &scene) {
             if (!listShown(module, scene))
                 return false;
             QQuickItem *info = findVisualItem(scene.window()->contentItem(), QStringLiteral("infoButton"), true);
             if (!info)
                 return false;
             scene.click(info);
             return waitFor([&] {
                 return findVisualItem(scene.window()->contentItem(), QStringLiteral("explanationView"), true);
             });
         }},
        {QStringLiteral("confirm"), sample,
         [](FakeCleaningModule &module, QuickScene &scene) {
             if (!listShown(module, scene))
                 return false;
             scene.click(findVisualItem(scene.window()->contentItem(), QStringLiteral("removeButton")));
             return waitFor([&] { return scene.rootItem()->findChild<QObject *>(QStringLiteral("moduleScreen"))
                                      ->property("showDeleteConfirm").toBool(); });
         }},
        {QStringLiteral("result"), sample,
         [](FakeCleaningModule &module, QuickScene &scene) {
             if (!listShown(module, scene))
                 return false;
             QSignalSpy finished(module.controller(), &CleaningModuleController::removalFinished);
             module.controller()->removeSelected();
             return finished.wait(5000) || finished.size() == 1;
         }},
        // A removal in which one item stayed: the warning tint, the item
        // named and still listed.
        {QStringLiteral("failed"),
         [sample](FakeCleaningModule &module) {
             sample(module);
             module.record->outcome = [](const QList<CleanableItem> &items) {
                 CleaningModule::RemovalOutcome outcome;
                 for (const CleanableItem &item : items) {
                     if (outcome.failed.isEmpty()) {
                         outcome.failed.append({item, RemovalReason::text(RemovalReason::Cause::permission)});
                     } else {
                         ++outcome.movedCount;
                         outcome.bytesFreed += item.sizeBytes;
                     }
                 }
                 return outcome;
             };
         },
         [](FakeCleaningModule &module, QuickScene &scene) {
             if (!listShown(module, scene))
                 return false;
             QSignalSpy finished(module.controller(), &CleaningModuleController::removalFinished);
             module.controller()->removeSelected();
             return finished.wait(5000) || finished.size() == 1;
         }},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    // The sample items lie under this home, so that their explanations and
    // risks are found as on a Mac.
    qputenv("HOME", "/Users/demo");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder for the PNGs"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("it or en"),
                                            QStringLiteral("language"), QStringLiteral("it"));
    const QCommandLineOption appearanceOption(QStringLiteral("appearance"), QStringLiteral("dark, light or both"),
                                              QStringLiteral("appearance"), QStringLiteral("dark"));
    parser.addOptions({languageOption, appearanceOption});
    parser.addHelpOption();
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: render_module_screen OUT_FOLDER [--language it|en] [--appearance dark|light|both]\n";
        return 2;
    }
    const QDir folder(parser.positionalArguments().constFirst());
    if (!QDir().mkpath(folder.path())) {
        err << "cannot make " << folder.path() << '\n';
        return 1;
    }
    Translations::install(parser.value(languageOption));
    const QString appearance = parser.value(appearanceOption);
    QList<AppTheme::Appearance> appearances;
    if (appearance != QLatin1String("light"))
        appearances.append(AppTheme::Appearance::Dark);
    if (appearance != QLatin1String("dark"))
        appearances.append(AppTheme::Appearance::Light);

    int failures = 0;
    for (AppTheme::Appearance each : appearances) {
        const QString suffix = each == AppTheme::Appearance::Dark ? QString() : QStringLiteral("-light");
        for (const Picture &picture : pictures()) {
            FakeCleaningModule module;
            picture.prepare(module);
            QImage image;
            QStringList problems;
            {
                QuickScene scene;
                QuickScene::Options options;
                options.appearance = each;
                options.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(module.controller()));
                if (!scene.load(QUrl::fromLocalFile(QStringLiteral(TIDORA_HARNESS_DIR "/FakeModuleScreen.qml")),
                                options)) {
                    problems = scene.errors();
                } else if (!picture.drive(module, scene)) {
                    problems.append(QStringLiteral("the screen did not reach the state"));
                } else {
                    image = scene.grab(400);
                    problems += scene.warnings();
                }
                module.record->releaseScan();
                module.record->releaseRemoval(8);
            }
            const QString file = folder.filePath(QStringLiteral("module-%1%2.png").arg(picture.name, suffix));
            if (image.isNull() || QuickRender::isBlank(image) || !image.save(file))
                problems.append(QStringLiteral("no picture"));
            for (const QString &problem : std::as_const(problems))
                err << picture.name << suffix << ": " << problem << '\n';
            if (problems.isEmpty())
                err << "wrote " << file << '\n';
            failures += problems.isEmpty() ? 0 : 1;
            // Let the work of this picture end before the next one.
            (void)waitFor([&] { return !module.controller() || (!module.controller()->isScanning()
                                                                   && !module.controller()->isDeleting()); });
        }
    }
    return failures == 0 ? 0 : 1;
}
