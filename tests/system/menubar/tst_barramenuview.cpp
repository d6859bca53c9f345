// The menu-bar panel drawn from a controller with fixed figures: which
// cards and controls show, what the buttons reach, and that the panel is
// the same dark panel in both appearances.
#include "applanguage.h"
#include "barramenucontroller.h"
#include "keyboardtour.h"
#include "menubarpanelhost.h"
#include "quickscene.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QtQml/QQmlExtensionPlugin>

#ifndef TIDORA_IMPORTED_Tidora_MenuBarPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_MenuBarPlugin
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)
#endif

namespace {

class NoTimer final : public MonitorTimer
{
public:
    void start(std::chrono::milliseconds, std::function<void()>) override {}
    void stop() override {}
};

class NoDrives : public RemovableDrivePlatform
{
public:
    std::unique_ptr<VolumeChangeWatcher> watch() override { return std::make_unique<VolumeChangeWatcher>(); }
    std::optional<QString> eject(const QString &) override { return QStringLiteral("Il disco è occupato."); }
};

DiskInfo viewStick(const QString &name, qint64 available)
{
    DiskInfo info;
    info.name = name;
    info.url = QUrl::fromLocalFile(QStringLiteral("/media/utente/") + name);
    info.totalBytes = 64'000'000'000;
    info.availableBytes = available;
    info.isEjectable = true;
    info.isLocal = true;
    return info;
}

// Every figure present: load, temperature, fan, memory, battery, rates,
// the boot volume; two drives.
BarraMenuController *fullPanel(int driveCount, bool canFreeMemory = true)
{
    SystemMonitor::Sources sources;
    auto tick = std::make_shared<int>(0);
    sources.processorTicks = [tick] {
        ++*tick;
        return std::optional<ProcessorTicks>(
            ProcessorLoad::fromMachHost(quint32(*tick * 42), 0, quint32(*tick * 58), 0));
    };
    sources.cpuTemperature = [] { return std::optional<double>(47.3); };
    sources.fanSpeed = [] { return std::optional<double>(1820.4); };
    sources.memory = [] { return MemoryInfo::fromInUse(16ull << 30, 11ull << 30); };
    sources.battery = [] {
        BatteryStatus status;
        status.percentage = 15;
        status.minutesRemaining = 95;
        status.cycleCount = 612;
        return std::optional<BatteryStatus>(status);
    };
    auto bytes = std::make_shared<quint64>(0);
    sources.networkCounters = [bytes] {
        *bytes += 1'460'000;
        return std::optional<NetworkCounters>(NetworkCounters{*bytes, *bytes / 280});
    };
    auto now = std::make_shared<qint64>(0);
    sources.clock = [now] { return *now += 1'000'000'000; };
    sources.rootVolume = [] {
        SystemInfoEngine::VolumeValues values;
        values.path = QStringLiteral("/");
        values.name = QStringLiteral("Macintosh HD");
        values.totalCapacity = 500'000'000'000;
        values.availableCapacity = values.importantAvailableCapacity = 180'000'000'000;
        return std::optional<SystemInfoEngine::VolumeValues>(values);
    };
    QList<DiskInfo> drives = {viewStick(QStringLiteral("Chiavetta"), 40'000'000'000),
                              viewStick(QStringLiteral("Backup"), 9'000'000'000)};
    drives = drives.mid(0, driveCount);
    BarraMenu::Services services;
    if (canFreeMemory)
        services.purgeMemory = [] { return SystemInfoEngine::PurgeResult{true, QStringLiteral("Memoria liberata.")}; };
    services.scanTrash = [] {
        return QList<CleanableItem>{
            CleanableItem::atPath(QStringLiteral("a"), QStringLiteral("/t/a"), 2'000'000, true),
            CleanableItem::atPath(QStringLiteral("b"), QStringLiteral("/t/b"), 1'000'000, true)};
    };
    services.locale = [] { return QLocale(QLocale::Italian, QLocale::Italy); };
    auto *panel = new BarraMenuController(
        services, new SystemMonitor(sources, std::make_unique<NoTimer>()),
        new RemovableDrivesMonitor(std::make_shared<NoDrives>(), [drives] { return drives; }), nullptr);
    panel->visibilityChanged(true);
    panel->monitor()->refresh(); // a second sample: load and rates
    return panel;
}

QuickScene::Options withPanel(BarraMenuController *panel,
                             std::optional<AppTheme::Appearance> appearance = std::nullopt)
{
    QuickScene::Options options;
    options.properties = {{QStringLiteral("controller"), QVariant::fromValue(panel)}};
    options.appearance = appearance;
    return options;
}

bool visibleItem(QuickScene &scene, const char *name)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(name));
    return item && item->isVisible();
}

// Where two pictures of one size differ, and in how many pixels.
QString difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    QRect box;
    int count = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (delta > 0) {
                box |= QRect(x, y, 1, 1);
                ++count;
                largest = std::max(largest, delta);
            }
        }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels in %2,%3 %4x%5, by up to %6")
                            .arg(count).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(largest);
}

QString savedPicture(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(TIDORA_PANEL_PICTURES);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

} // namespace

class TestBarraMenuView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); }
    // Listings still running end before the next test.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(10000); }

    void cardsAndControls()
    {
        std::unique_ptr<BarraMenuController> panel(fullPanel(2));
        QTRY_VERIFY(panel->hasDrives());
        QuickScene scene;
        QVERIFY2(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get())),
                 qPrintable(scene.errors().join(QLatin1Char('\n'))));
        QCOMPARE(scene.rootItem()->width(), 340.0);
        for (const char *name : {"gaugesCard", "temperatureRow", "fanRow", "memoryCard", "networkCard", "batteryCard",
                                 "diskCard", "drivesCard", "ejectAllButton"})
            QVERIFY2(visibleItem(scene, name), name);
        QVERIFY(!visibleItem(scene, "trashConfirmation"));
        QCOMPARE(scene.findItem(QStringLiteral("downloadRate"))->property("text").toString(),
                 QStringLiteral("1,5 MB/s"));
        QCOMPARE(scene.findItem(QStringLiteral("drivesHeader"))->property("text").toString(),
                 QStringLiteral("Dischi collegati (2)"));

        // The Trash button lists the Trash and opens the confirmation.
        scene.click(scene.findItem(QStringLiteral("trashButton")));
        QTRY_VERIFY(panel->hasTrashConfirmation());
        QTRY_VERIFY(visibleItem(scene, "trashConfirmation"));
        QVERIFY(!scene.findItem(QStringLiteral("trashButton"))->isEnabled());
        const qreal tall = scene.rootItem()->height();
        scene.click(scene.findItem(QStringLiteral("cancelTrashButton")));
        QTRY_VERIFY(!visibleItem(scene, "trashConfirmation"));
        QTRY_VERIFY(scene.rootItem()->height() < tall);
        QVERIFY(scene.warnings().isEmpty());
    }

    void oneDriveNoBatteryGaps()
    {
        std::unique_ptr<BarraMenuController> panel(fullPanel(1));
        QTRY_VERIFY(panel->hasDrives());
        QuickScene scene;
        QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get())));
        QVERIFY(visibleItem(scene, "drivesCard"));
        QVERIFY(!visibleItem(scene, "ejectAllButton"));
        QCOMPARE(scene.findItem(QStringLiteral("drivesHeader"))->property("text").toString(),
                 QStringLiteral("Disco collegato"));
    }

    // Where freeing memory is not available the panel does not offer it.
    void freeMemoryButtonOnlyWhereAvailable()
    {
        for (const bool available : {true, false}) {
            std::unique_ptr<BarraMenuController> panel(fullPanel(1, available));
            QuickScene scene;
            QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get())));
            QCOMPARE(panel->canFreeMemory(), available);
            QCOMPARE(visibleItem(scene, "freeMemoryButton"), available);
            QVERIFY(visibleItem(scene, "memoryCard"));
        }
#if !defined(Q_OS_MACOS)
        QVERIFY(!BarraMenu::Services::standard().purgeMemory);
#endif
    }

    // The gear menu is drawn like the dark panel, not in the style's light
    // default, in both appearances.
    void gearMenuInThePanelsAppearance()
    {
        std::unique_ptr<BarraMenuController> panel(fullPanel(1));
        for (const AppTheme::Appearance appearance : {AppTheme::Appearance::Light, AppTheme::Appearance::Dark}) {
            QuickScene scene;
            QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get(), appearance)));
            auto *menu = scene.rootItem()->findChild<QObject *>(QStringLiteral("gearMenu"));
            QVERIFY(menu);
            scene.click(scene.findItem(QStringLiteral("gearButton")));
            QTRY_VERIFY(menu->property("opened").toBool());
            scene.settle(100);
            auto *background = menu->property("background").value<QQuickItem *>();
            QVERIFY(background);
            const QColor fill = background->property("color").value<QColor>();
            QVERIFY2(fill.lightnessF() < 0.3, qPrintable(fill.name()));
            const int count = menu->property("count").toInt();
            QCOMPARE(count, 5);
            for (int index = 0; index < count; ++index) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
                QVERIFY(item);
                if (item->property("text").toString().isEmpty())
                    continue; // the separator
                auto *label = item->property("contentItem").value<QQuickItem *>();
                QVERIFY(label);
                const QColor ink = label->property("color").value<QColor>();
                QVERIFY2(ink.lightnessF() > 0.7, qPrintable(item->property("text").toString() + ink.name()));
            }
            // And in the picture: the open menu's ground, beside its items, is dark.
            const QImage picture = scene.grab(200);
            const QPointF centre = background->mapToScene(QPointF(3, background->height() / 2));
            const QColor middle = picture.pixelColor(int(centre.x() * picture.devicePixelRatio()),
                                                     int(centre.y() * picture.devicePixelRatio()));
            QVERIFY2(middle.lightnessF() < 0.35, qPrintable(middle.name()));
            savedPicture(picture, appearance == AppTheme::Appearance::Light ? QStringLiteral("barra-menu-ingranaggio-chiaro.png")
                                                                            : QStringLiteral("barra-menu-ingranaggio-scuro.png"));
            QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(QLatin1Char('\n'))));
        }
    }

    // The gear menu with the keyboard alone: Return on the gear opens it, Up
    // and Down move the highlight, Return picks, Escape closes; the gear has
    // the focus again with its ring either way.
    void gearMenuByKeyboard()
    {
        std::unique_ptr<BarraMenuController> panel(fullPanel(1));
        QuickScene scene;
        QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get())));
        QVERIFY(KeyboardTour::activate(scene));
        QQuickItem *gear = scene.findItem(QStringLiteral("gearButton"));
        auto *menu = scene.rootItem()->findChild<QObject *>(QStringLiteral("gearMenu"));
        QVERIFY(gear && menu);
        QVERIFY(KeyboardTour::tabTo(scene, gear));
        const auto highlighted = [menu] {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, menu->property("currentIndex").toInt()));
            return item && item->property("highlighted").toBool() ? item->property("text").toString() : QString();
        };

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Down);
        const QString first = highlighted();
        QVERIFY(!first.isEmpty());
        QTest::keyClick(scene.window(), Qt::Key_Down);
        const QString second = highlighted();
        QVERIFY(!second.isEmpty() && second != first);
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), first);
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTRY_VERIFY(gear->property("visualFocus").toBool());

        // Return on the gear again, Down to an item and Return: picked, closed.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QVERIFY(!highlighted().isEmpty());
        QQuickItem *current = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                                  Q_ARG(int, menu->property("currentIndex").toInt()));
        QVERIFY(current);
        QSignalSpy triggered(current, SIGNAL(triggered()));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(triggered.size(), 1);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTRY_VERIFY(gear->property("visualFocus").toBool());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(QLatin1Char('\n'))));
    }

    // With the keyboard alone: Tab reaches every button of the panel, each
    // with its ring, in both appearances; Return on the Trash button asks,
    // the focus stays on the question's two buttons, and Return empties.
    void keyboardRound_data()
    {
        KeyboardTour::appearanceRows();
    }
    void keyboardRound()
    {
        QFETCH(int, appearance);
        std::unique_ptr<BarraMenuController> panel(fullPanel(2));
        QTRY_VERIFY(panel->hasDrives());
        QuickScene scene;
        QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get(), AppTheme::Appearance(appearance))));
        QVERIFY(KeyboardTour::activate(scene));

        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        for (const char *button : {"freeMemoryButton", "trashButton", "ejectAllButton", "websiteButton",
                                   "openMainButton", "gearButton"})
            QVERIFY2(names.contains(QLatin1String(button)), button);

        QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("trashButton"))));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(panel->hasTrashConfirmation());
        scene.settle();
        const QList<KeyboardTour::Stop> asked = KeyboardTour::round(scene);
        const QStringList askedNames = KeyboardTour::namesOf(asked);
        QCOMPARE(askedNames, (QStringList{QStringLiteral("cancelTrashButton"), QStringLiteral("emptyTrashButton")}));
        QVERIFY2(KeyboardTour::problems(asked).isEmpty(), qPrintable(KeyboardTour::problems(asked).join('\n')));
        savedPicture(scene.grab(100), QStringLiteral("barra-menu-tastiera-%1.png").arg(QLatin1String(QTest::currentDataTag())));
        // From "Annulla", Tab to "Svuota" and Return: the Trash is emptied.
        QSignalSpy emptied(panel.get(), &BarraMenuController::trashEmptied);
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("emptyTrashButton"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(emptied.size() == 1 || emptied.wait(5000));
        QVERIFY(!panel->hasTrashConfirmation());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(QLatin1Char('\n'))));
    }

    void sameDarkPanelInBothAppearances()
    {
        std::unique_ptr<BarraMenuController> panel(fullPanel(2));
        QTRY_VERIFY(panel->hasDrives());
        QImage pictures[2];
        int index = 0;
        for (const AppTheme::Appearance appearance : {AppTheme::Appearance::Light, AppTheme::Appearance::Dark}) {
            QuickScene scene;
            QVERIFY(scene.load(MenuBarPanelHost::panelSource(), withPanel(panel.get(), appearance)));
            pictures[index++] = scene.grab(200);
        }
        savedPicture(pictures[0], QStringLiteral("barra-menu-chiaro.png"));
        savedPicture(pictures[1], QStringLiteral("barra-menu-scuro.png"));
        QVERIFY(!pictures[0].isNull());
        const QString differs = difference(pictures[0], pictures[1]);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // Dark: the middle of the gauges card is far from white.
        const QColor middle = pictures[1].pixelColor(pictures[1].width() / 4, pictures[1].height() / 6);
        QVERIFY2(middle.lightnessF() < 0.5, qPrintable(middle.name()));
    }
};

QTEST_MAIN(TestBarraMenuView)
#include "tst_barramenuview.moc"
