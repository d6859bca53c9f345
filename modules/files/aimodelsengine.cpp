/*
 * Finds AI models downloaded below the home folder and turns each into a cleanable item with a
 * name, a date and a size. For Ollama the way leads from manifest files to digests and from
 * digests to blob files; counting how many manifests name a digest keeps shared blobs out of every
 * item's size. For LM Studio and Hugging Face a model is simply a folder, measured whole.
 * Manifests and folders that cannot be read are listed apart instead of being dropped, since their
 * blobs are unknown. The code only reads; removal belongs to its callers.
 */
#include "aimodelsengine.h"

#include "devprojectsmeasures.h"
#include "l10n.h"
#include "parallelwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <dirent.h>

namespace DevProjectsEngine {

namespace {

// A manifest is a few hundred bytes; anything far larger is not one.
constexpr qint64 maximumManifestSize = 4 * 1024 * 1024;

// Whether the folder at `path` can be listed (an empty listing says nothing
// of a folder that cannot).
bool canList(const QString &path)
{
    // Opening the folder asks the system itself, which on macOS can refuse even where the
    // permission bits would allow it. encodeName gives the byte form that opendir expects.
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

// The manifest files below `folder`, depth first, names in order; hidden
// entries included. A link to a regular file is a manifest kept elsewhere:
// it is read where it leads (never written). Any other link (to a folder,
// dangling, in a loop) is a manifest that cannot be read, so that no blob
// goes while it may be in use; so is a folder that cannot be listed and an
// entry whose kind cannot be read, which may hold manifests. Folders
// reached through links are not entered.
void collectFiles(const QString &folder, QStringList &files, QStringList &unreadable)
{
    if (!canList(folder)) {
        unreadable.push_back(folder);
        return;
    }
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Neither there nor a link: the entry vanished after the listing, or its details are
        // denied. The two cannot be told apart, so the cautious answer is taken.
        if (!entry.exists() && !entry.isSymLink()) {
            unreadable.push_back(entry.filePath());
            continue;
        }
        // Must come before the isDir test, which follows links: a link to a parent folder would
        // otherwise make the recursion go round. isFile follows the link as well, so it answers
        // for the target.
        if (entry.isSymLink()) {
            if (entry.isFile())
                files.push_back(entry.filePath());
            else
                unreadable.push_back(entry.filePath());
            continue;
        }
        // A socket or pipe matches neither test and is passed over.
        if (entry.isDir())
            collectFiles(entry.filePath(), files, unreadable);
        else if (entry.isFile())
            files.push_back(entry.filePath());
    }
}

// The model name of a manifest from its place below the manifests folder:
// registry.ollama.ai/library/llama3/8b gives llama3:8b.
QString manifestName(const QString &file, const QString &manifestsFolder)
{
    // Both paths are made canonical before their parts are counted. If one went through a link and
    // the other did not, the counts would differ and the cut would fall in the wrong place.
    const QStringList fileParts = manifestPlace(file).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList folderParts = canonicalFilePath(manifestsFolder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList relative = fileParts.mid(std::min(folderParts.size(), fileParts.size()));
    const QString tag = relative.isEmpty() ? QStringLiteral("latest") : relative.last();
    QStringList model;
    // Starts at 1 to skip the registry and stops before the last part, the tag.
    // registry.ollama.ai/library/llama3/8b leaves "llama3", since "library" is dropped;
    // registry.ollama.ai/team/llama3/8b leaves "team/llama3" and so gives team/llama3:8b.
    for (qsizetype i = 1; i + 1 < relative.size(); ++i) {
        if (relative[i] != QLatin1String("library"))
            model.push_back(relative[i]);
    }
    return model.join(QLatin1Char('/')) + QLatin1Char(':') + tag;
}

// A single failure value is enough: whether the file is too large, is no JSON object or has a bad
// digest, its blobs cannot be told.
enum class ManifestRead { ok, unreadable };

// The digests of the manifest file at `path`.
ManifestRead readDigests(const QString &path, QSet<QString> &digests)
{
    QFile file(path);
    if (file.size() > maximumManifestSize || !file.open(QIODevice::ReadOnly))
        return ManifestRead::unreadable;
    // The read is bounded as well, in case the file grows after its size was checked.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maximumManifestSize + 1));
    if (!document.isObject())
        return ManifestRead::unreadable;
    const QJsonObject manifest = document.object();

    QStringList found;
    const QJsonValue config = manifest.value(QLatin1String("config"));
    if (config.isObject() && config.toObject().value(QLatin1String("digest")).isString())
        found.push_back(config.toObject().value(QLatin1String("digest")).toString());
    const QJsonValue layers = manifest.value(QLatin1String("layers"));
    if (layers.isArray()) {
        for (const QJsonValue &layer : layers.toArray()) {
            if (layer.isObject() && layer.toObject().value(QLatin1String("digest")).isString())
                found.push_back(layer.toObject().value(QLatin1String("digest")).toString());
        }
    }
    // A digest names a file: one that could lead outside the blobs folder
    // makes the whole manifest one whose blobs cannot be told.
    for (const QString &digest : found) {
        // Digests inserted before a bad one remain in the set, so the caller must discard it when
        // the result is unreadable, as readOllamaManifests does.
        if (!isValidDigest(digest))
            return ManifestRead::unreadable;
        // A set, so a digest named twice in one manifest counts once; findOllamaModels needs this,
        // as it counts manifests and not mentions.
        digests.insert(digest);
    }
    return digests.isEmpty() ? ManifestRead::unreadable : ManifestRead::ok;
}

// `names` runs parallel to `folders` and must be at least as long: names[i] belongs to folders[i].
// The sizes are measured in parallel and used by the same index.
QList<CleanableItem> folderItems(const QStringList &folders, const QStringList &names)
{
    const QList<qint64> sizes = ParallelWork::map(folders, [](const QString &folder) { return folderSize(folder); });
    QList<CleanableItem> items;
    for (qsizetype i = 0; i < folders.size(); ++i)
        items.push_back(CleanableItem::atPath(names[i], folders[i], sizes[i], false));
    return items;
}

} // namespace

QString ollamaModelsFolder(const QString &home)
{
    return QDir(home).filePath(QStringLiteral(".ollama/models"));
}

// Built at the first call and kept until the program ends, so callers may hold the reference.
const QStringList &lmStudioModelFolders()
{
    static const QStringList folders = {QStringLiteral(".lmstudio/models"), QStringLiteral(".cache/lm-studio/models")};
    return folders;
}

QString huggingFaceHubFolder(const QString &home)
{
    return QDir(home).filePath(QStringLiteral(".cache/huggingface/hub"));
}

QList<CleanableItem> findAIModels(const QString &home)
{
    QList<CleanableItem> found = findOllamaModels(home);
    for (const QString &relative : lmStudioModelFolders())
        found += findLMStudioModels(QDir(home).filePath(relative));
    found += findHuggingFaceModels(huggingFaceHubFolder(home));

    QList<CleanableItem> items;
    for (const CleanableItem &item : found) {
        // A strict comparison: an item of exactly minimumItemSize is left out. The filter stands
        // here and not in the finders, which return models of any size when called directly.
        if (item.sizeBytes > minimumItemSize)
            items.push_back(item);
    }
    sortBySize(items);
    return items;
}

QList<CleanableItem> findOllamaModels(const QString &home)
{
    const QString models = ollamaModelsFolder(home);
    const QList<OllamaManifest> manifests = readOllamaManifests(models).manifests;

    // For each digest, the number of readable manifests that name it.
    QHash<QString, int> users;
    for (const OllamaManifest &manifest : manifests) {
        for (const QString &digest : manifest.digests)
            ++users[digest];
    }

    QList<CleanableItem> items;
    for (const OllamaManifest &manifest : manifests) {
        qint64 size = 0;
        for (const QString &digest : manifest.digests) {
            // If one manifest names blobs a and b and another b and c, b has two users and counts
            // in neither: the first measures a, the second c. Removing one of them would not free
            // b. A model whose blobs are all shared measures 0.
            if (users.value(digest) != 1)
                continue;
            if (const std::optional<QString> blob = blobURL(digest, models))
                size += fileAllocatedSize(*blob);
        }
        const QString name = Tidora::tr("%1 (Ollama) · %2").arg(manifest.name, dayText(manifest.date));
        // The item's path is the manifest file, while its size is that of blobs lying in another
        // folder.
        items.push_back(CleanableItem::atPath(name, manifest.path, size, false));
    }
    return items;
}

OllamaManifests readOllamaManifests(const QString &modelsFolder)
{
    const QString manifestsFolder = QDir(modelsFolder).filePath(QStringLiteral("manifests"));
    QStringList files;
    OllamaManifests result;
    // Without a manifests folder both lists stay empty: that means no models, not an unreadable
    // place. The walk adds its own unreadable entries first, and files that fail to parse follow
    // below.
    if (QFileInfo(manifestsFolder).isDir())
        collectFiles(manifestsFolder, files, result.unreadable);
    for (const QString &path : files) {
        QSet<QString> digests;
        if (readDigests(path, digests) != ManifestRead::ok) {
            result.unreadable.push_back(path);
            continue;
        }
        result.manifests.push_back(
            OllamaManifest{path, manifestName(path, manifestsFolder), std::move(digests), modificationDate(path)});
    }
    return result;
}

QString manifestPlace(const QString &path)
{
    // cleanPath drops a trailing slash, with which fileName() would be empty. Only the parent is
    // then resolved, because resolving the whole path would follow a manifest that is itself a
    // link.
    const QFileInfo info(QDir::cleanPath(path));
    return canonicalFilePath(info.path()) + QLatin1Char('/') + info.fileName();
}

bool isValidDigest(const QString &digest)
{
    static const QLatin1String prefix("sha256:");
    // 7 characters of prefix and 64 digits make 71. With the length fixed, the loop below checks
    // exactly the 64 digits, and a "/" or ".." can never pass.
    if (digest.size() != prefix.size() + 64 || !digest.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < digest.size(); ++i) {
        const QChar c = digest[i];
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

std::optional<QString> blobURL(const QString &digest, const QString &modelsFolder)
{
    if (!isValidDigest(digest))
        return std::nullopt;
    // Cleaned so that the comparison below, which is one of plain text, does not fail over a
    // doubled slash or a "..".
    const QString blobs = QDir::cleanPath(QDir(modelsFolder).filePath(QStringLiteral("blobs")));
    QString name = digest;
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString path = QDir::cleanPath(blobs + QLatin1Char('/') + name);
    // A second barrier after isValidDigest: the file must lie directly in the blobs folder.
    // Whether it exists is not checked, so a returned path may lead to nothing.
    if (QFileInfo(path).path() != blobs)
        return std::nullopt;
    return path;
}

QList<CleanableItem> findLMStudioModels(const QString &root)
{
    QStringList folders;
    QStringList names;
    for (const QString &publisher : subfolders(root)) {
        const QString publisherName = QFileInfo(publisher).fileName();
        for (const QString &model : subfolders(publisher)) {
            // Both lists grow together, in step, as folderItems requires. A publisher without
            // model folders adds nothing.
            folders.push_back(model);
            names.push_back(Tidora::tr("%1/%2 (LM Studio) · %3")
                                .arg(publisherName, QFileInfo(model).fileName(), dayText(modificationDate(model))));
        }
    }
    return folderItems(folders, names);
}

QList<CleanableItem> findHuggingFaceModels(const QString &hub)
{
    QStringList folders;
    QStringList names;
    for (const QString &folder : subfolders(hub)) {
        const QString name = QFileInfo(folder).fileName();
        QString label;
        // The prefix tells models from data sets; folders with any other name in the hub are
        // skipped.
        if (name.startsWith(QLatin1String("models--")))
            label = Tidora::tr("Hugging Face");
        else if (name.startsWith(QLatin1String("datasets--")))
            label = Tidora::tr("Hugging Face, dati");
        else
            continue;
        // "models--org--name" splits into "models", "org", "name"; without the first part it reads
        // org/name. A repository without an organization, "models--name", gives just name.
        const QString repository = name.split(QStringLiteral("--")).mid(1).join(QLatin1Char('/'));
        folders.push_back(folder);
        names.push_back(Tidora::tr("%1 (%2) · %3").arg(repository, label, dayText(modificationDate(folder))));
    }
    return folderItems(folders, names);
}

} // namespace DevProjectsEngine
