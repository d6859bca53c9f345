#include "consentstore.h"
#include "singleinstance.h"
#include "testsupport.h"
#include "vetrina.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// Distinct colours of a picture, looked at on a grid (enough to tell a
// drawn screen from an empty one).
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    const int stepX = qMax(1, image.width() / 120);
    const int stepY = qMax(1, image.height() / 120);
    for (int y = 0; y < image.height(); y += stepY)
        for (int x = 0; x < image.width(); x += stepX)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// A picture of `points` at some whole device pixel ratio.
bool hasSize(const QImage &image, QSize points)
{
    if (image.isNull() || image.width() % points.width() != 0)
        return false;
    const int ratio = image.width() / points.width();
    return ratio >= 1 && image.size() == points * ratio;
}

std::unique_ptr<QQuickWindow> colouredWindow(Qt::WindowFlags flags = Qt::Window)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(flags);
    window->setColor(QColor(40, 90, 160));
    window->resize(200, 120);
    return window;
}

} // namespace

class TestVetrina : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

    // Runs the program in showcase mode into `folder` with the short waits
    // and `extra` in its environment; its standard error, or a failure.
    QString runShowcase(const QString &folder, const QProcessEnvironment &extra)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("TIDORA_VETRINA_CONSENSO"), QStringLiteral("SWEEPO_SIMULATE_MODEL")})
            environment.remove(name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QString::fromLatin1(Vetrina::waitFactorVariable), QStringLiteral("0.1"));
        environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tidora.info=true;qt.multimedia*=false"));
        environment.insert(extra);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(TIDORA_MAIN_EXECUTABLE), {QStringLiteral("-TidoraVetrina"), folder});
        if (!program.waitForStarted(10'000))
            return QStringLiteral("not started");
        if (!program.waitForFinished(50'000)) {
            program.kill();
            program.waitForFinished();
            return QStringLiteral("did not quit: ") + QString::fromLocal8Bit(program.readAllStandardError());
        }
        const QString log = QString::fromLocal8Bit(program.readAllStandardError());
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return QStringLiteral("ended with %1: %2").arg(program.exitCode()).arg(log);
        return log;
    }

    static QStringList pictures(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<ScopedHome>();
        QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A user who has accepted the legal documents: the module pictures
        // show the window without the consent card.
        ConsentStore::recordAcceptance();
    }

    void cleanupTestCase() { m_home.reset(); }

    // A showcase run while the program already runs: it cannot be handed
    // over, so it says why on standard error and fails, draws nothing and
    // asks nothing of the running program.
    void showcaseBesideARunningProgramSaysWhy()
    {
        const QString runtime = m_home->filePath(QStringLiteral("runtime-occupato"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SingleInstance running(runtime + QStringLiteral("/TidoraClean-") + QString::number(::getuid()));
        QCOMPARE(running.start(QStringLiteral("tidoraclean://apri")), SingleInstance::Role::primary);
        QSignalSpy received(&running, &SingleInstance::requestReceived);

        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TIDORA_MAIN_EXECUTABLE), {QStringLiteral("-TidoraVetrina"), folder.path()});
        QVERIFY(program.waitForStarted(10'000));
        QDeadlineTimer deadline(30'000);
        while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            program.waitForFinished(20);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.contains(SingleInstance::refusalMessage(std::nullopt)), qPrintable(error));
        QVERIFY(pictures(folder.path()).isEmpty());
        QTest::qWait(50);
        QCOMPARE(received.count(), 0);
    }

    void plans_data()
    {
        QTest::addColumn<QStringList>("variables"); // name=value
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QStringList>("files");

        QStringList full;
        for (const Vetrina::Step &step : Vetrina::fixedSteps())
            full << step.fileName;
        QTest::newRow("nothing set") << QStringList{} << false << full;
        QTest::newRow("consent, empty value") << QStringList{"TIDORA_VETRINA_CONSENSO="} << true << QStringList{};
        QTest::newRow("consent wins over the model")
            << QStringList{"TIDORA_VETRINA_CONSENSO=0", "SWEEPO_SIMULATE_MODEL=MacBookAir"} << true << QStringList{};
        QTest::newRow("model") << QStringList{"SWEEPO_SIMULATE_MODEL=MacBookAir"} << false
                               << QStringList{"modello-MacBookAir"};
        QTest::newRow("empty model") << QStringList{"SWEEPO_SIMULATE_MODEL="} << false << QStringList{"modello-"};
        QTest::newRow("other variables") << QStringList{"TIDORA_VETRINA=1"} << false << full;
    }

    void plans()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, consent);
        QFETCH(QStringList, files);
        QProcessEnvironment environment;
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        const Vetrina::Plan plan = Vetrina::planFor(environment);
        QCOMPARE(plan.kind == Vetrina::Plan::Kind::consent, consent);
        QStringList planned;
        for (const Vetrina::Step &step : plan.steps)
            planned << step.fileName;
        QCOMPARE(planned, files);
        if (files.size() == 1) {
            QCOMPARE(plan.steps.first().module, SweepoModule::scansioneSmart);
            QVERIFY(plan.simulatedModel.has_value());
        } else {
            QVERIFY(!plan.simulatedModel.has_value());
        }
    }

    void fixedStepOrder()
    {
        const QList<Vetrina::Step> steps = Vetrina::fixedSteps();
        QCOMPARE(steps.size(), 10);
        QCOMPARE(steps.at(6), (Vetrina::Step{SweepoModule::minacce, QStringLiteral("08-minacce")}));
        for (const Vetrina::Step &step : steps) {
            QVERIFY(step.module != SweepoModule::componentiSviluppo);
            QVERIFY(step.module != SweepoModule::cestino);
        }
    }

    void waitFactors_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("wait"); // of 3500 ms

        QTest::newRow("unset") << QString() << false << 3500;
        QTest::newRow("tenth") << "0.1" << true << 350;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-2" << true << 3500;
        QTest::newRow("not a number") << "fast" << true << 3500;
        QTest::newRow("empty") << "" << true << 3500;
    }

    void waitFactors()
    {
        QFETCH(QString, value);
        QFETCH(bool, set);
        QFETCH(int, wait);
        QProcessEnvironment environment;
        if (set)
            environment.insert(QString::fromLatin1(Vetrina::waitFactorVariable), value);
        QCOMPARE(Vetrina::scaledWait(3500, Vetrina::waitFactor(environment)), wait);
    }

    void mainWindowChoice()
    {
        auto panel = colouredWindow(Qt::Window | Qt::FramelessWindowHint);
        auto hidden = colouredWindow();
        auto main = colouredWindow();
        panel->show();
        // Only a panel is visible: no main window.
        QCOMPARE(Vetrina::findMainWindow({panel.get(), hidden.get(), main.get()}), nullptr);
        main->show();
        QCOMPARE(Vetrina::findMainWindow({panel.get(), hidden.get(), main.get()}), main.get());
        QCOMPARE(Vetrina::describeWindows({panel.get(), hidden.get()}),
                 QStringLiteral("[\"QQuickWindow true false\", \"QQuickWindow false true\"]"));
    }

    void captureWritesAPicture()
    {
        QTemporaryDir folder;
        auto window = colouredWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString file = folder.filePath(QStringLiteral("finestra.png"));
        QVERIFY(writeFile(file, "old"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Vetrina: finestra.png \\d+x\\d+$")));
        QVERIFY(Vetrina::capture(window.get(), file));
        const QImage image(file);
        QVERIFY(hasSize(image, QSize(200, 120)));
        QCOMPARE(image.pixelColor(10, 10), QColor(40, 90, 160));

        // A folder that cannot be written: nothing, and no failure.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Vetrina: x.png")));
        QVERIFY(!Vetrina::capture(window.get(), QStringLiteral("/proc/no-such-folder/x.png")));
        QVERIFY(!Vetrina::capture(nullptr, folder.filePath(QStringLiteral("y.png"))));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("y.png"))));
    }

    // The whole run of the program: twelve pictures, each of the window
    // (or the panel) and drawn.
    void fullRun()
    {
        QTemporaryDir folder;
        // An earlier picture of the same name is replaced.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("03-pulizia.png")), "old"));
        const QString log = runShowcase(folder.path(), {});
        QVERIFY2(log.contains(QLatin1String("Vetrina: avvio, finestre [")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("Vetrina: 01-scansione-smart.png ")), qPrintable(log));

        QStringList expected;
        for (const Vetrina::Step &step : Vetrina::fixedSteps())
            expected << step.fileName + QStringLiteral(".png");
        expected << QStringLiteral("02-scansione-risultati.png") << QStringLiteral("12-barra-menu.png");
        expected.sort();
        QCOMPARE(pictures(folder.path()), expected);
        for (const QString &name : expected) {
            const QImage image(folder.filePath(name));
            const bool panel = name == QLatin1String("12-barra-menu.png");
            if (panel) {
                // As wide as the panel and as tall as its content.
                QVERIFY2(!image.isNull() && image.width() % Vetrina::panelWidth == 0, qPrintable(name));
                QVERIFY2(image.height() > image.width() / 2, qPrintable(name));
            } else {
                QVERIFY2(hasSize(image, QSize(Vetrina::windowWidth, Vetrina::windowHeight)), qPrintable(name));
            }
            QVERIFY2(distinctColours(image) > 12, qPrintable(name));
        }
        // The results differ from the start card.
        QVERIFY(QImage(folder.filePath(QStringLiteral("01-scansione-smart.png")))
                != QImage(folder.filePath(QStringLiteral("02-scansione-risultati.png"))));
    }

    void consentRun()
    {
        QTemporaryDir folder;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("TIDORA_VETRINA_CONSENSO"), QString());
        extra.insert(QStringLiteral("SWEEPO_SIMULATE_MODEL"), QStringLiteral("MacBookAir"));
        const QString log = runShowcase(folder.path(), extra);
        QCOMPARE(pictures(folder.path()),
                 (QStringList{QStringLiteral("consenso-chiaro.png"), QStringLiteral("consenso-scuro.png")}));
        const QImage light(folder.filePath(QStringLiteral("consenso-chiaro.png")));
        const QImage dark(folder.filePath(QStringLiteral("consenso-scuro.png")));
        for (const QImage &image : {light, dark}) {
            QVERIFY(hasSize(image, QSize(Vetrina::windowWidth, Vetrina::windowHeight)));
            QVERIFY(distinctColours(image) > 12);
        }
        // The corner shows the window's own background: light, then dark.
        QVERIFY2(light.pixelColor(4, light.height() - 4).lightness()
                     > dark.pixelColor(4, dark.height() - 4).lightness(),
                 qPrintable(log));
    }

    void modelRun()
    {
        QTemporaryDir folder;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SWEEPO_SIMULATE_MODEL"), QStringLiteral("MacBookAir"));
        const QString log = runShowcase(folder.path(), extra);
        QVERIFY2(pictures(folder.path()) == QStringList{QStringLiteral("modello-MacBookAir.png")}, qPrintable(log));
        const QImage image(folder.filePath(QStringLiteral("modello-MacBookAir.png")));
        QVERIFY(hasSize(image, QSize(Vetrina::windowWidth, Vetrina::windowHeight)));
        QVERIFY(distinctColours(image) > 12);
    }
};

QTEST_MAIN(TestVetrina)
#include "tst_vetrina.moc"
