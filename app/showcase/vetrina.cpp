#include "vetrina.h"

#include "apptheme.h"
#include "barramenucontroller.h"
#include "demodata.h"
#include "demomode.h"
#include "firstrunflow.h"
#include "log.h"
#include "macmodel.h"
#include "menubarpanelhost.h"
#include "smartscanrecords.h"
#include "windowvisibilityobserver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <utility>

namespace Vetrina {

namespace {


QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void setDark(bool dark)
{
    AppTheme::instance()->setAppearance(dark ? AppTheme::Appearance::Dark : AppTheme::Appearance::Light);
}

void centre(QWindow *window)
{
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window->setPosition(available.center().x() - window->width() / 2,
                            available.center().y() - window->height() / 2);
    }
}

void bringForward(QWindow *window)
{
    window->show();
    // Windows without a screen have no order to raise in (and say so).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
    window->requestActivate();
}

// One run: a queue of actions, each after its wait. An action may queue
// further actions. The object ends itself when the queue runs dry or the
// application quits.
class Run : public QObject
{
public:
    Run(ShellHooks::SelectModule select, ScanState *scanState, QString folder, double factor)
        : QObject(QCoreApplication::instance())
        , m_select(std::move(select))
        , m_scanState(scanState)
        , m_folder(std::move(folder))
        , m_factor(factor)
    {
    }

    void start()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        qCInfo(lcTidora).noquote() << QStringLiteral("Vetrina: avvio, finestre %1").arg(describeWindows(windows));
        QDir().mkpath(m_folder); // a failure shows later as missing pictures
        // Dark pictures; TIDORA_APPEARANCE=light takes the light ones instead
        // (to look at that appearance too).
        setDark(qgetenv("TIDORA_APPEARANCE").toLower() != "light");
        then(startWait, [this] { chooseRun(); });
        next();
    }

private:
    struct Action
    {
        int wait;
        std::function<void()> perform;
    };

    void then(int milliseconds, std::function<void()> perform)
    {
        m_queue.append({scaledWait(milliseconds, m_factor), std::move(perform)});
    }

    void next()
    {
        if (m_queue.isEmpty()) {
            deleteLater();
            return;
        }
        const Action action = m_queue.takeFirst();
        QTimer::singleShot(action.wait, Qt::PreciseTimer, this, [this, perform = action.perform] {
            perform();
            next();
        });
    }

    QString pictureFile(const QString &name) const
    {
        return QDir(m_folder).filePath(name + QStringLiteral(".png"));
    }

    void captureMain(const QString &name)
    {
        capture(m_window, pictureFile(name));
    }

    void quit()
    {
        m_queue.clear();
        QCoreApplication::quit();
    }

    void chooseRun()
    {
        m_window = findMainWindow(QGuiApplication::topLevelWindows());
        if (!m_window) {
            qCInfo(lcTidora, "Vetrina: nessuna finestra principale");
            return;
        }
        m_window->resize(windowWidth, windowHeight);
        centre(m_window);

        const Plan plan = planFor(QProcessEnvironment::systemEnvironment());
        if (plan.kind == Plan::Kind::consent) {
            queueConsentRun();
            return;
        }
        m_simulatedModel = plan.simulatedModel;
        for (const Step &step : plan.steps)
            queueStep(step);
        if (m_simulatedModel) {
            then(0, [this] { quit(); });
            return;
        }
        then(0, [this] { showPanel(); });
        then(panelWait, [this] {
            if (m_panel)
                capture(m_panel, pictureFile(QString::fromLatin1(panelFileName)));
        });
        then(0, [this] {
            if (m_panel)
                m_panel->hide();
            quit();
        });
    }

    void queueConsentRun()
    {
        // The first-run flow shows the consent card in this run.
        then(0, [] { setDark(false); });
        then(consentWait, [this] { captureMain(QStringLiteral("consenso-chiaro")); });
        then(0, [] { setDark(true); });
        then(consentWait, [this] { captureMain(QStringLiteral("consenso-scuro")); });
        then(0, [this] { quit(); });
    }

    void queueStep(const Step &step)
    {
        then(0, [this, module = step.module] {
            if (m_window)
                bringForward(m_window);
            if (m_select)
                m_select(module);
        });
        then(step.module == SweepoModule::minacce ? threatsStepWait : stepWait,
             [this, name = step.fileName] { captureMain(name); });
        if (step.module != SweepoModule::scansioneSmart || m_simulatedModel)
            return;
        then(0, [this] {
            if (m_scanState) {
                m_scanState->setCategories(DemoData::smartScanCategories());
                m_scanState->setLastScanDate(QDateTime::currentDateTime());
            }
        });
        then(resultsWait, [this] { captureMain(QString::fromLatin1(resultsFileName)); });
    }

    // The menu-bar panel in a frameless window of its own, drawn by the
    // main window's engine. Its monitor shows the showcase's fixed load,
    // temperature, fan and network figures; the other readings are real.
    void showPanel()
    {
        QQmlEngine *engine = m_window ? qmlEngine(m_window) : nullptr;
        auto *view = engine ? new QQuickView(engine, nullptr) : new QQuickView;
        view->QObject::setParent(this);
        view->setFlags(Qt::Window | Qt::FramelessWindowHint);
        view->setColor(Qt::transparent);
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        auto *controller = new BarraMenuController(view);
        auto *observer = new WindowVisibilityObserver(
            [controller](bool visible) { controller->visibilityChanged(visible); }, view);
        observer->setWindow(view);
        view->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
        view->setSource(MenuBarPanelHost::panelSource());
        if (view->status() != QQuickView::Ready) {
            for (const QQmlError &error : view->errors())
                qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar Vetrina.run errore pannello: %1")
                                                     .arg(error.toString());
        }
        centre(view);
        bringForward(view);
        m_panel = view;
    }

    ShellHooks::SelectModule m_select;
    QPointer<ScanState> m_scanState;
    QString m_folder;
    double m_factor;
    QList<Action> m_queue;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickView> m_panel;
    std::optional<QString> m_simulatedModel;
};

} // namespace

QList<Step> fixedSteps()
{
    return {
        {SweepoModule::scansioneSmart, QStringLiteral("01-scansione-smart")},
        {SweepoModule::pulizia, QStringLiteral("03-pulizia")},
        {SweepoModule::fileGrandi, QStringLiteral("04-file-grandi")},
        {SweepoModule::disinstallazione, QStringLiteral("05-applicazioni")},
        {SweepoModule::aggiornamenti, QStringLiteral("06-aggiornamenti")},
        {SweepoModule::privacy, QStringLiteral("07-privacy")},
        {SweepoModule::minacce, QStringLiteral("08-minacce")},
        {SweepoModule::login, QStringLiteral("09-login")},
        {SweepoModule::manutenzione, QStringLiteral("10-manutenzione")},
        {SweepoModule::ilMioMac, QStringLiteral("11-il-mio-mac")},
    };
}

Plan planFor(const QProcessEnvironment &environment)
{
    Plan plan;
    if (environment.contains(QString::fromLatin1(FirstRunFlow::showcaseConsentVariable))) {
        plan.kind = Plan::Kind::consent;
        return plan;
    }
    const QString modelVariable = QString::fromLatin1(MacModelDetector::simulationVariable);
    if (environment.contains(modelVariable)) {
        plan.simulatedModel = environment.value(modelVariable);
        plan.steps = {{SweepoModule::scansioneSmart, QStringLiteral("modello-") + *plan.simulatedModel}};
        return plan;
    }
    plan.steps = fixedSteps();
    return plan;
}

double waitFactor(const QProcessEnvironment &environment)
{
    bool ok = false;
    const double factor = environment.value(QString::fromLatin1(waitFactorVariable)).toDouble(&ok);
    return ok && factor >= 0 && qIsFinite(factor) ? factor : 1.0;
}

int scaledWait(int milliseconds, double factor)
{
    return qRound(milliseconds * factor);
}

bool canBecomeMain(const QWindow *window)
{
    if (!window || window->type() != Qt::Window)
        return false;
    return !window->flags().testFlag(Qt::FramelessWindowHint);
}

QQuickWindow *findMainWindow(const QWindowList &windows)
{
    for (QWindow *window : windows) {
        if (window->isVisible() && canBecomeMain(window))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QString describeWindows(const QWindowList &windows)
{
    QStringList descriptions;
    for (const QWindow *window : windows) {
        descriptions.append(QStringLiteral("\"%1 %2 %3\"")
                                .arg(QString::fromLatin1(window->metaObject()->className()),
                                     boolText(window->isVisible()), boolText(canBecomeMain(window))));
    }
    return QLatin1Char('[') + descriptions.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void run(ShellHooks::SelectModule select, ScanState *scanState)
{
    const std::optional<QString> folder = DemoMode::outputFolder();
    if (!folder)
        return;
    // The main view is made anew when the window opens again; the run is
    // the process's one.
    static bool started = false;
    if (started)
        return;
    started = true;
    auto *showcase = new Run(std::move(select), scanState, *folder,
                             waitFactor(QProcessEnvironment::systemEnvironment()));
    showcase->start();
}

bool capture(QQuickWindow *window, const QString &destination)
{
    if (!window)
        return false;
    const QImage image = window->grabWindow();
    if (image.isNull())
        return false;
    qCInfo(lcTidora).noquote() << QStringLiteral("Vetrina: %1 %2x%3")
                                      .arg(QFileInfo(destination).fileName())
                                      .arg(image.width())
                                      .arg(image.height());
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

} // namespace Vetrina
