/*
 * A script fills a temporary home once, before the first test, and the engines then read it
 * without changing it. The tests compare the names, their order and the Italian texts the engines
 * give back, so a change to the script's samples or to those texts must be matched here. Simulator
 * data is looked up under a folder of the sample home in place of the system's, with the external
 * tools redirected by an environment variable for the length of that test.
 */
#include "aimodelsengine.h"
#include "devcomponentsengine.h"
#include "devprojectsmeasures.h"
#include "gitsafety.h"
#include "testsupport.h"
#include "tooltable.h"
#include "translations.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The developer samples of scripts/make-sample-home, read by the engines as
// the program reads them when run on the sample home.
class TestDevSampleHome : public QObject
{
    Q_OBJECT

private:
    // Deletes the sample home when the test object is destroyed, so m_home, a path inside it, is
    // valid for the whole run.
    QTemporaryDir m_dir;
    QString m_home;

private slots:
    void initTestCase()
    {
        Translations::install(QString::fromLatin1(Translations::italian));
        // git reads nothing of this machine's settings.
        qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        m_home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_home));
        QProcess script;
        script.setProgram(QStringLiteral(TIDORA_SOURCE_DIR "/scripts/sample-home.d/40-devengines"));
        script.setArguments({m_home});
        script.start();
        // waitForFinished also returns false when the script could not start or ran over a minute.
        // The exit code is read only after that, when it has a meaning.
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    }

    void findsTheSampleModels()
    {
        QStringList names;
        // Keeps the part of the name before the first " · ", so whatever the engine adds after it
        // is not compared.
        for (const CleanableItem &item : DevProjectsEngine::findAIModels(m_home))
            names.push_back(item.name.section(QStringLiteral(" · "), 0, 0));
        QCOMPARE(names, QStringList({"lmstudio-community/Meta-Llama-3-8B-Instruct-GGUF (LM Studio)",
                                     "llama3:instruct (Ollama)", "sentence-transformers/all-MiniLM-L6-v2 (Hugging Face)",
                                     "llama3:8b (Ollama)", "rajpurkar/squad (Hugging Face, dati)"}));
        const DevProjectsEngine::OllamaManifests manifests =
            DevProjectsEngine::readOllamaManifests(DevProjectsEngine::ollamaModelsFolder(m_home));
        // A manifest that cannot be read is reported by its path, and it adds no model to the list
        // checked above.
        QCOMPARE(manifests.unreadable,
                 QStringList{m_home + QStringLiteral("/.ollama/models/manifests/registry.ollama.ai/library/broken/latest")});
    }

    void findsTheStaleSimulatorData()
    {
        // Set before the folders are built and the scan runs, so the tools are looked for in the
        // sample. It is removed ahead of the comparisons below, because a failing one leaves the
        // function at once and would skip it.
        qputenv(ToolTable::overrideVariable, QFile::encodeName(m_home + QStringLiteral("/.sample-tools")));
        const DevComponentsEngine::Folders folders =
            DevComponentsEngine::foldersUnder(m_home + QStringLiteral("/.sample-system"));
        QVERIFY(DevComponentsEngine::xcodeInstalled(folders));
        QString summary;
        // Each progress text replaces the one before, so what remains after the scan is its last
        // message.
        const QList<CleanableCategory> categories =
            DevComponentsEngine::scan([&summary](double, const QString &text) { summary = text; }, folders);
        qunsetenv(ToolTable::overrideVariable);

        QCOMPARE(summary, QStringLiteral("Esaminato 1 runtime installato, 1 pacchetto e 1 cache orfani"));
        QStringList listed;
        for (const CleanableCategory &category : categories) {
            for (const CleanableItem &item : category.items)
                listed.push_back(category.name + QStringLiteral(": ") + item.name);
        }
        // One line per item, prefixed with its category, checks the grouping and the order
        // together: four categories, the last with two caches.
        QCOMPARE(listed, QStringList({"Runtime simulatori installati: Runtime 17.0 (21A328)",
                                      "Pacchetti runtime orfani: Pacchetto runtime 20A360",
                                      "Cache dyld orfane: Cache dyld iOS-16-0.20A360",
                                      "Cache dei simulatori: Cache di iOS-17-0.21A328",
                                      "Cache dei simulatori: Cache di watchOS-10-0.21R355"}));
    }

    void reportsTheProjectWithUncommittedWork()
    {
        // Xcode is passed as absent, so the answer has to come from the folders of the sample
        // home.
        QVERIFY(DevProjectsEngine::developerMacAnswer(false, m_home));
        // The question is about node_modules, but the state found is that of the project around
        // it, whose work is not committed.
        QCOMPARE(GitSafety::check(m_home + QStringLiteral("/Developer/sample-app/node_modules"), m_home),
                 GitSafety::State::uncommitted);
    }
};

QTEST_GUILESS_MAIN(TestDevSampleHome)
#include "tst_devsamplehome.moc"
