/*
 * Builds Ollama, LM Studio and Hugging Face stores in a fixture home and checks which models
 * DevProjectsEngine finds there, how it names them and how much space it says their removal would
 * free. A short seed text ties the Ollama pieces together: the same seed gives a blob's file name
 * and the digest by which manifests refer to it, so a reference can be shared, missing or
 * malformed at will. Expected sizes are read back from the disk, not taken from the lengths
 * written. Tests that need files build their own home and confirm that it was built before calling
 * the engine.
 */
#include "aimodelsengine.h"
#include "bytesizes.h"
#include "devprojectsmeasures.h"
#include "fixturehome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtTest>

#include <sys/stat.h>

namespace {


// Hashes the seed, not the contents of any blob. The result has the right form, 7 characters of
// prefix and 64 lower-case hex digits, 71 in all, but would not survive a comparison with the
// file's data.
QString digest(const char *seed)
{
    return QStringLiteral("sha256:")
           + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
}

// In the blobs folder the digest's colon becomes a hyphen: "sha256:ab…" is stored as "sha256-ab…".
// The path is relative to the home folder.
QString blobName(const char *seed)
{
    return QStringLiteral(".ollama/models/blobs/") + digest(seed).replace(QLatin1Char(':'), QLatin1Char('-'));
}

// An empty config or layer list leaves its key out altogether, which gives manifests without
// layers. The declared sizes, 485 and 1, do not match the blobs on disk, so an engine that added
// these up would fail the size checks.
QByteArray manifest(const QString &config, const QStringList &layers)
{
    QJsonObject object{{"schemaVersion", 2}, {"mediaType", "application/vnd.docker.distribution.manifest.v2+json"}};
    if (!config.isEmpty())
        object.insert("config", QJsonObject{{"mediaType", "application/vnd.docker.container.image.v1+json"},
                                            {"digest", config}, {"size", 485}});
    QJsonArray array;
    for (const QString &layer : layers)
        array.push_back(QJsonObject{{"mediaType", "application/vnd.ollama.image.model"}, {"digest", layer}, {"size", 1}});
    if (!layers.isEmpty())
        object.insert("layers", array);
    return QJsonDocument(object).toJson();
}

// Space taken on disk, which is what a removal gives back. st_blocks counts units of 512 bytes, so
// 8 blocks make 4096. lstat measures a link itself and not its target, and a missing file counts
// as 0.
qint64 allocated(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : 0;
}

// Both prefixes end in a slash and are relative to the home folder. The second lies inside the
// first and holds the models whose names are shown without a publisher.
const QString manifests = QStringLiteral(".ollama/models/manifests/");
const QString library = QStringLiteral(".ollama/models/manifests/registry.ollama.ai/library/");

// An Ollama store of models sharing layers, and manifests that are not ones.
void ollamaStore(FixtureHome &home)
{
    // Each blob is here for its references. "shared-weights" serves two llama3 tags, the phi pair
    // serves two tags and a link, and "cfg-only" serves one manifest. "missing-blob", which a
    // manifest below names, is left out on purpose.
    home.file(blobName("config-8b"), 4 * K)
        .file(blobName("shared-weights"), 3 * M)
        .file(blobName("adapter-8b"), 2 * M)
        .file(blobName("config-latest"), 4 * K)
        .file(blobName("adapter-latest"), M + M / 2)
        .file(blobName("config-coder"), 4 * K)
        .file(blobName("coder-weights"), M)
        .file(blobName("phi-config"), 4 * K)
        .file(blobName("phi-weights"), 5 * M)
        .file(blobName("cfg-only"), 8 * K);
    // Manifest "x" repeats config-8b, so that blob does not belong to llama3/8b alone. The broken
    // ones fail in different ways: no JSON, an array at the top, an object without digests, a
    // digest that climbs out of the folder, and one in upper-case hex. In the last two a single
    // bad layer spoils a manifest whose config is valid. toUpper() also changes the prefix, so it
    // is put back to leave the hex digits as the one difference.
    home.text(library + "llama3/8b", manifest(digest("config-8b"), {digest("shared-weights"), digest("adapter-8b")}))
        .text(library + "llama3/latest",
              manifest(digest("config-latest"), {digest("shared-weights"), digest("adapter-latest")}))
        .text(manifests + "registry.ollama.ai/someone/coder/latest",
              manifest(digest("config-coder"), {digest("missing-blob"), digest("coder-weights")}))
        .text(library + "phi/a", manifest(digest("phi-config"), {digest("phi-weights")}))
        .text(library + "phi/b", manifest(digest("phi-config"), {digest("phi-weights")}))
        .text(library + "cfg/only", manifest(digest("cfg-only"), {}))
        .text(manifests + "x", manifest(digest("config-8b"), {}))
        .text(library + "broken/1", "this is not JSON")
        .text(library + "broken/2", "[{\"digest\": \"sha256:00\"}]")
        .text(library + "broken/3", "{}")
        .text(library + "broken/4", manifest(digest("config-8b"), {QStringLiteral("sha256:../../../../.ssh/id_rsa")}))
        .text(library + "broken/5", manifest(digest("config-8b"), {digest("adapter-8b").toUpper().replace("SHA256", "sha256")}))
        // Another tag kept as a link to a manifest: read where it leads.
        .symlink(library + "linked/1", "../phi/a");
}

// The key is the name up to the first space: "cfg:only (Ollama) · …" becomes "cfg:only". Looking
// up an absent name gives 0, the same as a model that frees nothing, so callers check the number
// of items as well.
QHash<QString, qint64> sizesByName(const QList<CleanableItem> &items)
{
    QHash<QString, qint64> sizes;
    for (const CleanableItem &item : items)
        sizes.insert(item.name.section(QLatin1Char(' '), 0, 0), item.sizeBytes);
    return sizes;
}

} // namespace

class TestAIModelsEngine : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale, so text formatted through it does not depend on the machine
    // running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    void readsManifestsAndReportsTheUnreadable()
    {
        FixtureHome home;
        ollamaStore(home);
        QVERIFY(home.ok());
        const DevProjectsEngine::OllamaManifests read =
            DevProjectsEngine::readOllamaManifests(DevProjectsEngine::ollamaModelsFolder(home.path()));

        QStringList names;
        for (const DevProjectsEngine::OllamaManifest &manifest : read.manifests)
            names.push_back(manifest.name);
        // The order is that of the paths, not of the names: ":x" would sort first by name but
        // comes last because its file lies beside the registry folder. "library" is dropped from a
        // name while another publisher stays, as in "someone/coder:latest". With no folder above
        // the file, the part before the colon is empty.
        QCOMPARE(names, QStringList({"cfg:only", "linked:1", "llama3:8b", "llama3:latest", "phi:a", "phi:b",
                                     "someone/coder:latest", ":x"}));
        // A linked manifest keeps the link's own path, so acting on it concerns the link, but its
        // digests are those of the target, phi/a at index 4.
        QCOMPARE(read.manifests[1].path, home.filePath(library + "linked/1"));
        QCOMPARE(read.manifests[1].digests, read.manifests[4].digests);
        QCOMPARE(read.manifests[2].path, home.filePath(library + "llama3/8b"));
        // The config counts as a blob like the layers do. As a set, the digests carry no order or
        // repeats.
        QCOMPARE(read.manifests[2].digests,
                 QSet<QString>({digest("config-8b"), digest("shared-weights"), digest("adapter-8b")}));
        QCOMPARE(read.manifests[0].digests, QSet<QString>{digest("cfg-only")});
        QVERIFY(read.manifests[0].date.has_value());

        QStringList unreadable;
        for (int n = 1; n <= 5; ++n)
            unreadable.push_back(home.filePath(library + "broken/" + QString::number(n)));
        // Unreadable manifests are reported with their full paths, in path order, instead of being
        // silently skipped.
        QCOMPARE(read.unreadable, unreadable);
        // A folder that does not exist gives an empty result, not an error.
        QVERIFY(DevProjectsEngine::readOllamaManifests(home.filePath("nowhere")).manifests.isEmpty());
    }

    void measuresOnlyWhatRemovingAModelFrees()
    {
        FixtureHome home;
        ollamaStore(home);
        QVERIFY(home.ok());
        // Expected sizes come from the disk, so the test holds on file systems with different
        // block sizes.
        auto blob = [&home](const char *seed) { return allocated(home.filePath(blobName(seed))); };
        const QList<CleanableItem> items = DevProjectsEngine::findOllamaModels(home.path());
        // One item for each readable manifest, including those that free nothing. Small models are
        // left out later, in findAIModels.
        QCOMPARE(items.size(), 8);
        const QHash<QString, qint64> sizes = sizesByName(items);
        // The shared layer counts for neither model.
        QCOMPARE(sizes.value("llama3:8b"), blob("adapter-8b"));
        // Its config is counted here, unlike that of llama3:8b above, because no other manifest
        // names config-latest.
        QCOMPARE(sizes.value("llama3:latest"), blob("config-latest") + blob("adapter-latest"));
        // A blob that is missing adds nothing.
        QCOMPARE(sizes.value("someone/coder:latest"), blob("config-coder") + blob("coder-weights"));
        // Two tags sharing everything measure nothing.
        QCOMPARE(sizes.value("phi:a"), qint64(0));
        QCOMPARE(sizes.value("phi:b"), qint64(0));
        // phi:a, phi:b and the link all refer to the same two blobs. Removing any one of them
        // leaves two references behind, so none frees space.
        QCOMPARE(sizes.value("linked:1"), qint64(0));
        QCOMPARE(sizes.value("cfg:only"), blob("cfg-only"));

        for (const CleanableItem &item : items) {
            // Models are offered unticked and carry no risk of their own; removing one takes a
            // deliberate choice.
            QVERIFY(!item.isSelected);
            QVERIFY(!item.riskOverride);
        }
        const CleanableItem &first = items[0];
        QCOMPARE(first.name, QStringLiteral("cfg:only (Ollama) · ")
                                 + DevProjectsEngine::dayText(QFileInfo(first.path()).lastModified()));
    }

    // A valid digest is "sha256:" followed by exactly 64 lower-case hex digits. The "short" row
    // keeps 70 characters, hence 63 digits, and "long" has 65. The "slash" row has 63 digits and a
    // slash: the length is right, so it fails on the character alone.
    void blobsStayInTheBlobsFolder_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << digest("x") << true;
        QTest::newRow("upper-case hex") << QStringLiteral("sha256:") + digest("x").mid(7).toUpper() << false;
        QTest::newRow("short") << digest("x").left(70) << false;
        QTest::newRow("long") << digest("x") + "0" << false;
        QTest::newRow("parent segments") << QStringLiteral("sha256:../../../../../../../../etc/passwd") << false;
        QTest::newRow("slash") << QStringLiteral("sha256:") + digest("x").mid(7, 63) + "/" << false;
        QTest::newRow("other algorithm") << QStringLiteral("sha512:") + digest("x").mid(7) << false;
        QTest::newRow("empty") << QString() << false;
    }

    void blobsStayInTheBlobsFolder()
    {
        // This local variable hides the helper function of the same name, so digest() cannot be
        // called in this body.
        QFETCH(QString, digest);
        QFETCH(bool, valid);
        QCOMPARE(DevProjectsEngine::isValidDigest(digest), valid);
        // Turning a digest into a path must apply the same rule as the check above: a rejected
        // digest yields no path at all, so nothing outside the blobs folder can be addressed
        // through it.
        const std::optional<QString> blob = DevProjectsEngine::blobURL(digest, QStringLiteral("/h/.ollama/models"));
        QCOMPARE(blob.has_value(), valid);
        if (valid)
            QCOMPARE(*blob, QStringLiteral("/h/.ollama/models/blobs/") + QString(digest).replace(':', '-'));
    }

    void listsLMStudioModelsOfBothRoots()
    {
        FixtureHome home;
        // A model is a folder two levels down, publisher and then name. The hidden publisher and
        // the plain file at publisher level must not be listed, which leaves two from this root.
        home.file(".lmstudio/models/lmstudio-community/Meta-Llama-3-8B-Instruct-GGUF/model.gguf", 2 * M)
            .file(".lmstudio/models/lmstudio-community/Qwen2-7B/q4.gguf", 3 * M)
            .file(".lmstudio/models/.hidden-publisher/m/x.gguf", 2 * M)
            .file(".lmstudio/models/publisher-file", K)
            .file(".cache/lm-studio/models/TheBloke/Mistral-7B/a.gguf", 4 * M);
        QVERIFY(home.ok());
        const QList<CleanableItem> first = DevProjectsEngine::findLMStudioModels(home.filePath(".lmstudio/models"));
        QCOMPARE(first.size(), 2);
        const QString day = DevProjectsEngine::dayText(
            QFileInfo(home.filePath(".lmstudio/models/lmstudio-community/Qwen2-7B")).lastModified());
        QCOMPARE(first[1].name, QStringLiteral("lmstudio-community/Qwen2-7B (LM Studio) · ") + day);
        QCOMPARE(first[1].path(), home.filePath(".lmstudio/models/lmstudio-community/Qwen2-7B"));
        // The folder's size is that of the file in it; the directory entry adds nothing.
        QCOMPARE(first[1].sizeBytes, allocated(home.filePath(".lmstudio/models/lmstudio-community/Qwen2-7B/q4.gguf")));

        const QList<CleanableItem> all = DevProjectsEngine::findAIModels(home.path());
        QStringList names;
        for (const CleanableItem &item : all)
            names.push_back(item.name.section(QLatin1Char(' '), 0, 0));
        // Across both roots the largest comes first: 4, 3, then 2 of the units written above.
        // Within one root, as in the list before, Qwen2 came after the smaller Meta-Llama.
        QCOMPARE(names, QStringList({"TheBloke/Mistral-7B", "lmstudio-community/Qwen2-7B",
                                     "lmstudio-community/Meta-Llama-3-8B-Instruct-GGUF"}));
    }

    void listsHuggingFaceRepositories()
    {
        FixtureHome home;
        const QString hub = ".cache/huggingface/hub/";
        // The double hyphen separates kind, owner and name, while single hyphens belong to the
        // name: "models--meta-llama--Llama-3-8B" reads "meta-llama/Llama-3-8B", and a repository
        // without an owner keeps its bare name. Spaces, the lock folder and loose files are not
        // listed.
        home.file(hub + "models--meta-llama--Llama-3-8B/blobs/aa", 3 * M)
            .file(hub + "models--bert-base-uncased/snapshots/1/model.safetensors", 2 * M)
            .file(hub + "datasets--squad--plain_text/blobs/bb", 2 * M)
            .file(hub + "spaces--someone--demo/x", 2 * M)
            .file(hub + ".locks/models--x--y/lock", 2 * M)
            .file(hub + "version.txt", 1);
        QVERIFY(home.ok());
        const QList<CleanableItem> items = DevProjectsEngine::findHuggingFaceModels(home.filePath(hub));
        QStringList names;
        // Cut at the dot before the day, not at the first space as elsewhere, so that the label in
        // brackets is compared too.
        for (const CleanableItem &item : items)
            names.push_back(item.name.section(QStringLiteral(" · "), 0, 0));
        QCOMPARE(names, QStringList({"squad/plain_text (Hugging Face, dati)", "bert-base-uncased (Hugging Face)",
                                     "meta-llama/Llama-3-8B (Hugging Face)"}));
        QCOMPARE(items[2].sizeBytes, allocated(home.filePath(hub + "models--meta-llama--Llama-3-8B/blobs/aa")));
        QVERIFY(items[2].name.endsWith(DevProjectsEngine::dayText(
            QFileInfo(home.filePath(hub + "models--meta-llama--Llama-3-8B")).lastModified())));
    }

    void proposesOnlyModelsLargerThanOneMebibyte()
    {
        FixtureHome home;
        const QString hub = ".cache/huggingface/hub/";
        // Two models sit exactly on the limit, one in each kind of store, and one is a single byte
        // above it. The limit itself is excluded, so one proposal remains.
        home.file(hub + "models--a--exact/x", M)
            .file(hub + "models--a--above/x", M + 1)
            .file(blobName("exact"), M)
            .text(library + "exact/1", manifest(digest("exact"), {}));
        QVERIFY(home.ok());
        // The boundary is tested on allocated space. Were the file system to take more than the
        // file's length, the exact model would be over the limit and the count below would
        // mislead.
        QCOMPARE(allocated(home.filePath(hub + "models--a--exact/x")), M);
        const QList<CleanableItem> items = DevProjectsEngine::findAIModels(home.path());
        QCOMPARE(items.size(), 1);
        QVERIFY(items[0].name.startsWith("a/above "));
        QVERIFY(DevProjectsEngine::findAIModels(home.filePath("nowhere")).isEmpty());
    }
};

// These tests open no window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestAIModelsEngine)
#include "tst_aimodelsengine.moc"
