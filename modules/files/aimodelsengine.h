#pragma once

#include "cleanablerecords.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The language models and data sets that local AI tools have downloaded into
// the home folder, one item per model, for the category "Modelli AI locali":
//   Ollama        ~/.ollama/models: manifests (manifests/<registry>/<namespace>/
//                 <model>/<tag>, JSON) that point to shared blob files
//                 (blobs/sha256-<hex>);
//   LM Studio     ~/.lmstudio/models and ~/.cache/lm-studio/models:
//                 <publisher>/<model> folders;
//   Hugging Face  ~/.cache/huggingface/hub: models--<org>--<name> and
//                 datasets--<org>--<name> folders.
// No model starts selected. An Ollama model measures only the blobs that no
// other manifest uses, the space its removal would free.
namespace DevProjectsEngine {

// One Ollama manifest file.
struct OllamaManifest
{
    QString path;      // the manifest file, as the walk met it
    QString name;      // model and tag, e.g. "llama3:8b"
    QSet<QString> digests; // of the config and of every layer, each "sha256:<64 hex digits>"
    std::optional<QDateTime> date; // content-modification date of the file
};

// The manifests of a models folder, and those whose blobs cannot be told:
// files that cannot be read, are not a JSON object, name no digest, or name
// a digest that is not "sha256:" followed by 64 lower-case hex digits, and
// folders that cannot be listed (their manifests unknown). A removal must
// keep every blob while such a manifest or folder exists.
struct OllamaManifests
{
    QList<OllamaManifest> manifests; // in walk order
    QStringList unreadable;          // paths of files and folders, in walk order
};

// <home>/.ollama/models.
QString ollamaModelsFolder(const QString &home);
// The LM Studio model roots relative to the home folder, in the order read.
const QStringList &lmStudioModelFolders();
// <home>/.cache/huggingface/hub.
QString huggingFaceHubFolder(const QString &home);

// Every model of the three tools larger than minimumItemSize, largest first.
QList<CleanableItem> findAIModels(const QString &home);
// One item per readable Ollama manifest, in walk order.
QList<CleanableItem> findOllamaModels(const QString &home);
// The manifests below <modelsFolder>/manifests (hidden files included), in
// walk order. A manifest that is a link to a file is read where it leads;
// any other link counts as unreadable; folders reached through links are not
// entered.
OllamaManifests readOllamaManifests(const QString &modelsFolder);
// Where a manifest stands, in canonical form: its folder with links
// resolved, its own name kept (a manifest that is a link is known by the
// place of the link, not of the file it leads to).
QString manifestPlace(const QString &path);
// Whether `digest` is "sha256:" followed by 64 lower-case hex digits.
bool isValidDigest(const QString &digest);
// The blob file of `digest` (":" written as "-") directly inside
// <modelsFolder>/blobs; none for a digest that is not valid.
std::optional<QString> blobURL(const QString &digest, const QString &modelsFolder);
// One item per <publisher>/<model> folder of an LM Studio models root.
QList<CleanableItem> findLMStudioModels(const QString &root);
// One item per models-- or datasets-- folder of a Hugging Face hub.
QList<CleanableItem> findHuggingFaceModels(const QString &hub);

} // namespace DevProjectsEngine
