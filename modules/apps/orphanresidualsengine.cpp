/*
 * Finds what removed applications left in the user's Library and turns it into cleanable
 * categories. scan() first has an index built of what is installed: bundle identifiers, makers,
 * signing teams and application groups. findGroups() then lists the Library folders, drops what
 * the index or the system explains and groups the rest by maker, and buildCategories() measures,
 * titles and sorts those groups. Doubt is carried along the whole path: signatures that could not
 * be read and identifiers the system could not answer for can leave entries unticked and add a
 * warning. The test roots are the mutable state kept here, behind a mutex.
 */
#include "orphanresidualsengine.h"

#include "applicationlookup.h"
#include "codesignature.h"
#include "disinstallazioneengine.h"
#include "l10n.h"
#include "log.h"
#include "parallelwork.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"
#include "regularfile.h"
#include "tooltable.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>

namespace OrphanResidualsEngine {

namespace {

constexpr const char *mdfindPath = "/usr/bin/mdfind";
constexpr const char *mdutilPath = "/usr/bin/mdutil";
// `mdutil -s` only reads the indexing state.
constexpr auto mdutilTimeLimit = std::chrono::seconds(10);
// The volume whose indexing is asked: the startup disk, which `mdutil -i off
// /` (or `-a`) turns off.
constexpr const char *indexedVolume = "/";
// One query asks for many identifiers at once; it still only reads the
// metadata store.
constexpr auto mdfindTimeLimit = std::chrono::seconds(30);
// Identifiers asked in one query, so that its text stays well inside the
// argument limit (255 characters at most each).
constexpr qsizetype identifiersPerQuery = 256;
// Size limit, 4 MiB, handed to RegularFile::read() for each Info.plist.
constexpr qint64 maximumInfoSize = 4 * 1024 * 1024;

// Guards rootsForTesting, which indexRoots() reads and setIndexRootsForTesting() replaces.
QMutex rootsLock;
QStringList rootsForTesting;

QStringList nonEmptyPieces(const QString &text)
{
    // Empty pieces are dropped, so "com..acme." gives "com" and "acme". looksLikeIdentifier()
    // splits without this flag because there an empty piece must be noticed.
    return text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
}

// CFBundleIdentifier of a bundle of any shape (Contents/Info.plist for
// applications, extensions and services; Resources/Info.plist for a
// framework; Info.plist at the top otherwise); empty without one.
QString bundleIdentifierOf(const QString &bundlePath)
{
    // Tried in this order. The first file that can be read decides: if it has no usable identifier
    // the result is empty, and the later candidates are not looked at.
    static const char *const candidates[] = {"Contents/Info.plist", "Resources/Info.plist", "Info.plist"};
    for (const char *candidate : candidates) {
        const QString path = bundlePath + QLatin1Char('/') + QLatin1String(candidate);
        const std::optional<QByteArray> data = RegularFile::read(path, maximumInfoSize);
        if (!data)
            continue;
        // Data that is not a dictionary becomes an empty map, and a value that is not a string is
        // refused rather than converted, so both end as an empty identifier.
        const QVariant value = PropertyList::fromData(*data).toMap().value(QStringLiteral("CFBundleIdentifier"));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    }
    return QString();
}

// The identifier of the bundle this program runs from
// (<bundle>/Contents/MacOS/<program>), or none outside a bundle.
QString ownBundleIdentifier()
{
    // applicationDirPath() needs an application object; without one there is no path to start
    // from.
    if (!QCoreApplication::instance())
        return QString();
    QDir dir(QCoreApplication::applicationDirPath());
    // The steps depend on each other: each cdUp() moves `dir` one level, so the names are checked
    // from the inside out. From /Applications/X.app/Contents/MacOS it checks "MacOS", then
    // "Contents", then the ".app" ending, and leaves `dir` on the bundle itself.
    if (dir.dirName() != QLatin1String("MacOS") || !dir.cdUp() || dir.dirName() != QLatin1String("Contents") ||
        !dir.cdUp() || !dir.dirName().endsWith(QLatin1String(".app")))
        return QString();
    return bundleIdentifierOf(dir.absolutePath());
}

} // namespace

// ---- What is installed -------------------------------------------------------

QStringList indexRoots()
{
    {
        // The lock is held only while the list is copied; the caller walks its own copy.
        const QMutexLocker locker(&rootsLock);
        if (!rootsForTesting.isEmpty())
            return rootsForTesting;
    }
    // A root that does not exist is harmless: buildInstalledIndex() skips what is not a folder.
    return {QStringLiteral("/Applications"), QDir::homePath() + QStringLiteral("/Applications"),
            QStringLiteral("/System/Applications")};
}

void setIndexRootsForTesting(const QStringList &roots)
{
    // An empty list brings the default roots back, since indexRoots() uses this list only when it
    // has something in it.
    const QMutexLocker locker(&rootsLock);
    rootsForTesting = roots;
}

QString vendor(const QString &identifier)
{
    // The maker is the first two pieces in lower case: "com.Acme.Editor.Helper" gives "com.acme".
    // With a single piece the result is that piece. The result serves both as key of the installed
    // makers and as key of the groups, so the two must keep being computed here.
    const QStringList pieces = nonEmptyPieces(identifier.toLower());
    return pieces.mid(0, 2).join(QLatin1Char('.'));
}

// Walks each root breadth first, reads the identifier of every bundle it meets and collects the
// paths of real (not linked) applications, extensions and services, whose signatures are then read
// in parallel. Identifiers, makers and groups are stored in lower case and teams in upper case;
// the lookups in isInstalled() and findGroups() rely on that.
InstalledIndex buildInstalledIndex()
{
    InstalledIndex index;
    const QString own = ownBundleIdentifier();
    // Probes are applications known to be present, which spotlightAnswers() later searches for to
    // tell a working Spotlight from a silent one. They go into a query, so only identifiers that
    // pass this check are taken.
    if (isSafeQueryIdentifier(own))
        index.installedProbes.push_back(own);
    QStringList signedCode;
    for (const QString &root : indexRoots()) {
        if (!QFileInfo(root).isDir())
            continue;
        // At most one probe is taken from each root, which keeps the probe query short while still
        // covering every root that has a usable application.
        bool probed = false;
        // Entered by hand so that frameworks, bundles and plug-ins are not;
        // each folder with whether it lies inside a bundle.
        QList<std::pair<QString, bool>> pending{{root, false}};
        while (!pending.isEmpty()) {
            const auto [folder, insideBundle] = pending.takeFirst();
            // Hidden folders are not asked for, so they are left out. Sorting by name makes the
            // walk, and with it the choice of the probe, repeatable.
            const QFileInfoList entries =
                QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo &entry : entries) {
                if (!entry.isDir())
                    continue;
                const QString suffix = entry.fileName().section(QLatin1Char('.'), -1);
                // section() returns the whole name when there is no dot, so a plain folder called
                // "app" would pass for a bundle without this test.
                const bool hasSuffix = entry.fileName().contains(QLatin1Char('.'));
                const QString path = entry.filePath();
                if (entry.isSymLink()) {
                    // A linked bundle counts by its identifier; nothing is
                    // entered or signed through a link.
                    if (hasSuffix && (suffix == QLatin1String("app") || suffix == QLatin1String("appex") ||
                                      suffix == QLatin1String("xpc"))) {
                        const QString identifier = bundleIdentifierOf(path).toLower();
                        if (!identifier.isEmpty()) {
                            index.bundleIdentifiers.insert(identifier);
                            index.vendors.insert(vendor(identifier));
                        }
                    }
                    // Leaving links unentered also keeps the walk finite when a link points to a
                    // folder above it.
                    continue;
                }
                if (hasSuffix && (suffix == QLatin1String("app") || suffix == QLatin1String("appex") ||
                                  suffix == QLatin1String("xpc"))) {
                    // The spelling in the file is kept beside the lower-case form: the index
                    // compares in lower case, while the probe is stored as written.
                    const QString written = bundleIdentifierOf(path);
                    const QString identifier = written.toLower();
                    if (!identifier.isEmpty()) {
                        index.bundleIdentifiers.insert(identifier);
                        index.vendors.insert(vendor(identifier));
                    }
                    // Only an application outside any other bundle serves as probe; one nested in
                    // another application does not. When its identifier is unusable or already
                    // listed, `probed` stays false and the next application of this root gets its
                    // turn.
                    if (!probed && !insideBundle && suffix == QLatin1String("app") && isSafeQueryIdentifier(written) &&
                        !index.installedProbes.contains(written)) {
                        index.installedProbes.push_back(written);
                        probed = true;
                    }
                    signedCode.push_back(path);
                    // The inside of a bundle is walked too, since helpers and extensions there
                    // have identifiers and signatures of their own.
                    pending.push_back({path, true});
                } else if (hasSuffix && (suffix == QLatin1String("framework") || suffix == QLatin1String("bundle") ||
                                         suffix == QLatin1String("plugin"))) {
                    // These add their identifier but not their maker. A framework "org.lib.core"
                    // shipped inside someone else's application therefore explains "org.lib.core"
                    // and "org.lib.core.cache", but not "org.lib.tool". They are neither entered
                    // nor put among the signatures to read.
                    const QString identifier = bundleIdentifierOf(path).toLower();
                    if (!identifier.isEmpty())
                        index.bundleIdentifiers.insert(identifier);
                } else {
                    // A plain folder inherits the flag, so an application under
                    // X.app/Contents/Library still counts as nested.
                    pending.push_back({path, insideBundle});
                }
            }
        }
    }

    // The signatures, all at once; each run has its own time limit.
    if (!signedCode.isEmpty()) {
        if (!CodeSignature::isAvailable(CodeSignature::codesignPath)) {
            // Without the tool no team and no group can be known. This flag reaches item() and
            // category(), which then leave groups known only by their team unticked and warn about
            // them.
            index.signaturesRead = false;
        } else {
            const QList<CodeSignature::BundleFacts> facts = ParallelWork::map(
                signedCode, [](const QString &path) { return CodeSignature::bundleFacts(path); });
            for (const CodeSignature::BundleFacts &fact : facts) {
                using State = CodeSignature::BundleFacts::State;
                // One bundle that could not be read is enough to clear the flag, because its team
                // could be the very one a leftover carries. The facts of the other bundles are
                // still collected.
                if (fact.state == State::notAvailable || fact.state == State::failed) {
                    index.signaturesRead = false;
                    continue;
                }
                // Upper case, as findGroups() accepts a team prefix only when it is written in
                // upper case and looks it up unchanged.
                if (fact.teamIdentifier && !fact.teamIdentifier->isEmpty())
                    index.teams.insert(fact.teamIdentifier->toUpper());
                for (const QString &group : fact.applicationGroups)
                    index.groups.insert(group.toLower());
            }
        }
    }

    // Apple's own applications must not make every "com.apple" identifier count as installed
    // through the maker alone; their full identifiers stay in the index.
    index.vendors.remove(QStringLiteral("com.apple"));
    index.isKnownToSystem = [](const QString &identifier) { return isRegisteredWithLaunchServices(identifier); };
    // The probes are captured by copy because the function travels with each copy of the index,
    // and findGroups() makes one. Unlike isKnownToSystem, which asks about one identifier per
    // call, this takes the whole list and also tells which identifiers got no answer.
    index.whichKnownToSystem = [probes = index.installedProbes](const QStringList &identifiers) {
        return askSystem(identifiers, probes);
    };
    return index;
}

// Decides in order of cost: the maker, then the identifier and its shorter forms in the index,
// then the system. For "com.acme.editor.helper" the forms tried are the full text,
// "com.acme.editor" and "com.acme", so data of a helper is explained by its parent application. A
// single piece is never tried as an identifier.
bool isInstalled(const QString &identifier, const InstalledIndex &index)
{
    if (index.vendors.contains(vendor(identifier)))
        return true;
    QStringList pieces = nonEmptyPieces(identifier);
    while (pieces.size() >= 2) {
        const QString candidate = pieces.join(QLatin1Char('.'));
        if (index.bundleIdentifiers.contains(candidate.toLower()))
            return true;
        if (index.isKnownToSystem && index.isKnownToSystem(candidate))
            return true;
        pieces.removeLast();
    }
    return false;
}

// Gives the forms isInstalled() would ask the system about, longest first, without asking. The two
// must stay in step: a form missing here would never be in the collected answer, and isInstalled()
// would take it for unknown. An empty list means that the index already explains the identifier,
// or that it has fewer than two pieces.
QStringList systemCandidates(const QString &identifier, const InstalledIndex &index)
{
    if (index.vendors.contains(vendor(identifier)))
        return {};
    QStringList candidates;
    QStringList pieces = nonEmptyPieces(identifier);
    while (pieces.size() >= 2) {
        const QString candidate = pieces.join(QLatin1Char('.'));
        if (index.bundleIdentifiers.contains(candidate.toLower()))
            return {}; // installed whatever the system says
        candidates.push_back(candidate);
        pieces.removeLast();
    }
    return candidates;
}

// Accepts 1 to 255 characters out of ASCII letters, digits, dot, hyphen and underscore. Quotes,
// spaces and operators are refused, so an accepted identifier stays a plain value between the
// quotes spotlightQuery() puts around it.
bool isSafeQueryIdentifier(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.size() > 255)
        return false;
    return std::all_of(identifier.cbegin(), identifier.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
               c == u'-' || c == u'_';
    });
}

namespace {

QString spotlightQuery(const QStringList &identifiers)
{
    // Spotlight's == compares case-sensitively unless the value carries
    // the c modifier; identifiers are matched whatever their case, as the
    // system matches bundle identifiers.
    QStringList clauses;
    // The value goes between quotes without escaping, so every identifier must have passed
    // isSafeQueryIdentifier(). Two of them give: kMDItemCFBundleIdentifier == 'com.acme.a'c ||
    // kMDItemCFBundleIdentifier == 'com.acme.b'c.
    for (const QString &identifier : identifiers)
        clauses.push_back(QStringLiteral("kMDItemCFBundleIdentifier == '%1'c").arg(identifier));
    return clauses.join(QStringLiteral(" || "));
}

// What a run of mdfind found: the items whose paths read as text, and how
// many it found at paths that do not (not UTF-8: they cannot be opened by
// name here, so whatever identifier they carry cannot be read).
struct SpotlightHits
{
    QStringList paths;
    qsizetype unreadable = 0;

    // A hit at an unreadable path still is a hit, so spotlightAnswers() takes it as proof that
    // Spotlight works.
    bool isEmpty() const { return paths.isEmpty() && unreadable == 0; }
};

// The items Spotlight finds for `identifiers`, or none when mdfind failed.
// The answer is split on its NULs before it is decoded: a hit whose path is
// not UTF-8 is counted apart, the others still count. An answer without
// NULs is one hit.
std::optional<SpotlightHits> spotlightHits(const QStringList &identifiers)
{
    // With -0 the paths end in NUL instead of a newline, so a path that contains a newline stays
    // whole.
    const auto result = PrivilegedCommandRunner::run(
        QString::fromLatin1(mdfindPath), {QStringLiteral("-0"), spotlightQuery(identifiers)}, mdfindTimeLimit);
    if (!result.success) {
        qCInfo(lcTidora).noquote() << "Tidora Ridar OrphanResidualsEngine.askSystem errore mdfind:"
                                   << result.errorMessage.value_or(QString()).trimmed();
        // No value means "could not ask", which callers keep apart from an empty result, "asked
        // and found nothing".
        return std::nullopt;
    }
    if (!result.outputBytes) {
        qCInfo(lcTidora).noquote() << "Tidora Ridar OrphanResidualsEngine.askSystem errore mdfind:"
                                   << "risposta troppo lunga";
        return std::nullopt;
    }
    SpotlightHits hits;
    for (const QByteArray &bytes : result.outputBytes->split('\0')) {
        // A fresh decoder per path keeps the error of one from marking the next. Stateless makes a
        // sequence cut off at the end an error too, instead of leaving it waiting for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The type must be QString: decode() converts only when its result is turned into a
        // string, and hasError() below is meaningful only after that.
        const QString path = decoder.decode(bytes);
        if (decoder.hasError()) {
            ++hits.unreadable;
            continue;
        }
        // The split leaves an empty piece after the last NUL, and for an empty answer it is the
        // only piece; neither is a hit.
        if (!path.trimmed().isEmpty())
            hits.paths.push_back(path);
    }
    if (hits.unreadable > 0)
        qCInfo(lcTidora).noquote() << "Tidora Ridar OrphanResidualsEngine.askSystem errore mdfind:" << hits.unreadable
                                   << "percorsi non UTF-8";
    return hits;
}

} // namespace

// Reads the answer strictly: exactly two lines that are not blank, the volume with a colon, then
// an indented status. "/:" followed by a tab and "Indexing enabled." is enabled for volume "/".
// Any other shape is unknown, which spotlightAnswers() does not treat as off.
Indexing indexingFromStatus(const QString &output, const QString &volume)
{
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        // Kept untrimmed, since the check below needs the white space at the start of the second
        // line. Dropping blank lines also guarantees that its first character exists.
        if (!line.trimmed().isEmpty())
            lines.push_back(line);
    }
    if (lines.size() != 2 || lines.at(0) != volume + QLatin1Char(':') || !lines.at(1).at(0).isSpace())
        return Indexing::unknown;
    const QString status = lines.at(1).trimmed();
    if (status == QLatin1String("Indexing enabled."))
        return Indexing::enabled;
    if (status.contains(QLatin1String("disabled"), Qt::CaseInsensitive))
        return Indexing::disabled;
    return Indexing::unknown;
}

namespace {

void logSpotlight(const QString &what)
{
    qCInfo(lcTidora).noquote() << "Tidora Ridar OrphanResidualsEngine.askSystem errore Spotlight:" << what;
}

// Whether Spotlight can answer at all: its indexing is not reported off,
// and it finds at least one of `probes`.
bool spotlightAnswers(const QStringList &probes)
{
    if (ToolTable::isAvailable(QString::fromLatin1(mdutilPath))) {
        const QString volume = QString::fromLatin1(indexedVolume);
        const auto status =
            PrivilegedCommandRunner::run(QString::fromLatin1(mdutilPath), {QStringLiteral("-s"), volume}, mdutilTimeLimit);
        // Only a clear "disabled" settles the matter here. If mdutil fails or its answer is not
        // understood, the probes decide.
        if (status.success && indexingFromStatus(status.output, volume) == Indexing::disabled) {
            logSpotlight(QStringLiteral("indicizzazione disattivata su ") + volume);
            return false;
        }
    }
    // With nothing to look for there is no evidence against Spotlight, so its answers are
    // believed.
    if (probes.isEmpty())
        return true;
    // The probes are installed applications, so finding none of them shows that an empty answer
    // for other identifiers proves nothing. A failed run counts as no answer as well.
    const std::optional<SpotlightHits> found = spotlightHits(probes);
    if (found && found->isEmpty())
        logSpotlight(QStringLiteral("nessuna app installata trovata (") + probes.join(QStringLiteral(", ")) +
                     QLatin1Char(')'));
    return found && !found->isEmpty();
}

// askSystem(); `checked` false leaves out whether Spotlight can answer at
// all (for callers that only want what it finds).
SystemAnswer askSpotlight(const QStringList &bundleIdentifiers, const QStringList &probes, bool checked)
{
    SystemAnswer answer;
    QSet<QString> &known = answer.known;
    // The system's register of applications (Launch Services on macOS)
    // knows them wherever they lie, indexed by Spotlight or not, and always
    // answers: it is what is asked where there is one. Spotlight is asked
    // only where it exists without one; without either, the folder search.
    const std::shared_ptr<const ApplicationLookup> lookup = ApplicationLookup::instance();
    // On this path each identifier is asked by itself, and `unanswered` stays empty: what the
    // lookup does not know counts as not registered.
    if (lookup->isSystemRegister() || !ToolTable::isAvailable(QString::fromLatin1(mdfindPath))) {
        for (const QString &identifier : bundleIdentifiers) {
            if (!identifier.isEmpty() && lookup->isRegistered(identifier))
                known.insert(identifier.toLower());
        }
        return answer;
    }

    // Each identifier once, whatever its case; only those that cannot
    // change the query's meaning are put into it.
    QStringList asked;
    QSet<QString> seen;
    for (const QString &identifier : bundleIdentifiers) {
        const QString lowered = identifier.toLower();
        // The first spelling is the one asked. Removing duplicates is also needed for the count
        // further down, which compares `asked` with sets of lower-case identifiers.
        if (isSafeQueryIdentifier(identifier) && !seen.contains(lowered)) {
            seen.insert(lowered);
            asked.push_back(identifier);
        }
    }
    if (asked.isEmpty())
        return answer;

    // The answer for one identifier: found when an item read as text
    // carries it; an item found at a path that cannot be read may, so the
    // identifier stays unanswered (never "not installed").
    const auto takeSingle = [&answer, &known](const QString &identifier, const std::optional<SpotlightHits> &single) {
        if (single && !single->paths.isEmpty())
            known.insert(identifier.toLower());
        else if (!single || single->unreadable > 0)
            answer.unanswered.insert(identifier.toLower());
    };
    // 600 identifiers make three queries, of 256, 256 and 88.
    for (qsizetype start = 0; start < asked.size(); start += identifiersPerQuery) {
        const QStringList batch = asked.mid(start, identifiersPerQuery);
        const std::optional<SpotlightHits> hits = spotlightHits(batch);
        // When the run failed, every identifier of the batch becomes unanswered. With just one
        // identifier any readable hit must belong to it, so no Info.plist needs to be opened.
        if (!hits || batch.size() == 1) {
            for (const QString &identifier : batch)
                takeSingle(identifier, hits);
            continue;
        }
        // Which identifier each item carries: its own Info.plist says.
        QSet<QString> wanted;
        for (const QString &identifier : batch)
            wanted.insert(identifier.toLower());
        // Stays true while each hit could be tied to an identifier of this batch. Only then does
        // the absence of the others mean that Spotlight found nothing for them.
        bool allTold = hits->unreadable == 0;
        for (const QString &hit : std::as_const(hits->paths)) {
            // mdfind prints paths without saying which clause matched, so the bundle itself is
            // read. An unreadable or missing Info.plist gives an empty identifier, which is not in
            // `wanted`.
            const QString identifier = bundleIdentifierOf(hit).toLower();
            if (wanted.contains(identifier))
                known.insert(identifier);
            else
                allTold = false;
        }
        if (allTold)
            continue;
        // An item whose identifier cannot be read here: ask for the others
        // one by one, so that none is taken for a removed application's.
        for (const QString &identifier : batch) {
            // Those already found need no second run; asked alone, a hit tells by its mere
            // presence which identifier it belongs to.
            if (!known.contains(identifier.toLower()))
                takeSingle(identifier, spotlightHits({identifier}));
        }
    }
    // Found wins over unanswered. It also keeps the two sets apart, so that their sizes can be
    // added below.
    answer.unanswered -= known;
    // An empty answer of a query that ran tells nothing when Spotlight
    // cannot answer at all; what it found still counts.
    const bool allAnswered = known.size() + answer.unanswered.size() == asked.size();
    // The order of the tests spares work: mdutil and the probe query run only when some identifier
    // got neither answer. With 3 asked, 1 known and 1 unanswered the sum is 2, so Spotlight is
    // tested; if it cannot answer, the third becomes unanswered too.
    if (checked && !allAnswered && !spotlightAnswers(probes)) {
        for (const QString &identifier : std::as_const(asked)) {
            if (!known.contains(identifier.toLower()))
                answer.unanswered.insert(identifier.toLower());
        }
    }
    return answer;
}

} // namespace

QSet<QString> registeredWithLaunchServices(const QStringList &bundleIdentifiers)
{
    // Only what was found is returned: identifiers left unanswered are dropped and Spotlight
    // itself is not tested.
    return askSpotlight(bundleIdentifiers, {}, false).known;
}

SystemAnswer askSystem(const QStringList &bundleIdentifiers, const QStringList &probes)
{
    return askSpotlight(bundleIdentifiers, probes, true);
}

bool isRegisteredWithLaunchServices(const QString &bundleIdentifier)
{
    // False covers both "not registered" and "could not be asked"; askSystem() keeps the two
    // apart.
    return !registeredWithLaunchServices({bundleIdentifier}).isEmpty();
}

// ---- The Library scan ----------------------------------------------------------

bool Group::hasEvidence() const
{
    // One such residual is enough for the whole group, so a container also vouches for the caches
    // and preferences of the same maker.
    return std::any_of(residuals.cbegin(), residuals.cend(), [](const Residual &r) { return r.isEvidence; });
}

bool Group::isUnanswered() const
{
    // One open question holds back the whole group: item() then ticks none of its residuals.
    return std::any_of(residuals.cbegin(), residuals.cend(), [](const Residual &r) { return r.unanswered; });
}

const QStringList &libraryFolders()
{
    // Folder names inside the user's Library, scanned in this order, which is also the order in
    // which residuals enter their groups.
    static const QStringList folders{
        QStringLiteral("Containers"),   QStringLiteral("Group Containers"),        QStringLiteral("Application Support"),
        QStringLiteral("Caches"),       QStringLiteral("Preferences"),             QStringLiteral("Saved Application State"),
        QStringLiteral("HTTPStorages"), QStringLiteral("WebKit"),                  QStringLiteral("Logs"),
    };
    return folders;
}

const QSet<QString> &evidenceFolders()
{
    // An entry in one of these folders counts as evidence of an application. Its group is then
    // held to evidenceFloor instead of noEvidenceFloor and can be ticked in advance. The names
    // must be spelled as in libraryFolders(), since both are compared with the same folder text.
    static const QSet<QString> folders{QStringLiteral("Containers"), QStringLiteral("Group Containers"),
                                       QStringLiteral("Saved Application State")};
    return folders;
}

const QStringList &excludedPrefixes()
{
    // Must be in lower case, as isExcluded() compares them with lowered names. They are compared
    // as plain text from the start of the name, not piece by piece.
    static const QStringList prefixes{
        QStringLiteral("com.apple"),     QStringLiteral("group.com.apple"),    QStringLiteral("systemgroup."),
        QStringLiteral("org.cups"),      QStringLiteral("is.workflow"),        QStringLiteral("group.is.workflow"),
        QStringLiteral("tvappservices"), QStringLiteral("group.tvappservices"), QStringLiteral("org.swift"),
    };
    return prefixes;
}

const QSet<QString> &noiseWords()
{
    // Words too common to tie a folder to an application. nameTokens() looks them up after
    // normalized(), so an entry must consist of lower-case letters and digits alone to have an
    // effect.
    static const QSet<QString> words{
        QStringLiteral("app"),     QStringLiteral("apps"),      QStringLiteral("mac"),     QStringLiteral("macos"),
        QStringLiteral("osx"),     QStringLiteral("desktop"),   QStringLiteral("client"),  QStringLiteral("helper"),
        QStringLiteral("main"),    QStringLiteral("free"),      QStringLiteral("pro"),     QStringLiteral("lite"),
        QStringLiteral("plus"),    QStringLiteral("beta"),      QStringLiteral("shared"),  QStringLiteral("group"),
        QStringLiteral("widget"),  QStringLiteral("extension"), QStringLiteral("share"),   QStringLiteral("service"),
        QStringLiteral("daemon"),  QStringLiteral("agent"),     QStringLiteral("id"),
    };
    return words;
}

namespace {

const QStringList &strippedSuffixes()
{
    static const QStringList suffixes{QStringLiteral(".plist"), QStringLiteral(".savedstate"),
                                      QStringLiteral(".binarycookies")};
    return suffixes;
}

const QStringList &vendorWordExclusions()
{
    static const QStringList words{QStringLiteral("com"), QStringLiteral("org"), QStringLiteral("net"),
                                   QStringLiteral("io")};
    return words;
}

const QStringList &titleSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-macos"), QStringLiteral("-mac"), QStringLiteral("-osx")};
    return suffixes;
}

// Expects text already in lower case. The first test finds Apple identifiers behind another
// prefix, such as "ab12cd34ef.com.apple.notes", which the prefix list would miss.
bool isExcluded(const QString &low)
{
    if (low.contains(QLatin1String(".com.apple.")))
        return true;
    return std::any_of(excludedPrefixes().cbegin(), excludedPrefixes().cend(),
                       [&low](const QString &prefix) { return low.startsWith(prefix); });
}

} // namespace

// Tells "com.acme.editor" from a plain folder name. "Acme" has too few pieces, "com..acme" an
// empty one, "Acme 2.0" a space. Only the first piece is limited to letters, digits and hyphens,
// so "com.acme.my_app" passes while "my_app.data" does not.
bool looksLikeIdentifier(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return false;
    if (std::any_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) { return piece.isEmpty(); }))
        return false;
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    const QString &first = pieces.first();
    return std::all_of(first.cbegin(), first.cend(),
                       [](QChar c) { return c.isLetter() || c.isNumber() || c == u'-'; });
}

bool containsDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isNumber(); });
}

// Reduces a name to lower-case letters and digits so that different spellings compare equal: "Acme
// Editor-2" and "acme.editor2" both give "acmeeditor2".
QString normalized(const QString &text)
{
    QString result;
    const QString low = text.toLower();
    for (QChar c : low) {
        if (c.isLetter() || c.isNumber())
            result.push_back(c);
    }
    return result;
}

// Collects the words by which findGroups() recognises a folder that has only a name: one from the
// key and the last piece of each residual's identifier. For key "com.acme" with "com.acme.editor"
// they are "acme" and "editor". Words under four characters and noise words are dropped, as they
// would match unrelated folders.
QStringList nameTokens(const QString &key, const QList<Residual> &residuals)
{
    // A team key holds no maker's name, so a group known only by its team attracts no folders by
    // name.
    if (key.startsWith(QLatin1String("team:")))
        return {};
    QStringList collected;
    const QStringList pieces = nonEmptyPieces(key);
    // In a two-piece key the name may come first: "notion.id" gives "notion", while "com.acme"
    // gives "acme" because "com" is too short.
    if (pieces.size() == 2 && pieces.first().size() >= 4 && !vendorWordExclusions().contains(pieces.first()))
        collected.push_back(pieces.first());
    else
        collected.push_back(pieces.isEmpty() ? QString() : pieces.last());
    for (const Residual &residual : residuals) {
        // Folders that joined by name must not supply words, or one loose match would pull in
        // further folders.
        if (residual.byName)
            continue;
        const QStringList own = nonEmptyPieces(residual.identifier);
        if (!own.isEmpty())
            collected.push_back(own.last());
    }
    QStringList tokens;
    for (const QString &token : collected) {
        const QString n = normalized(token);
        if (n.size() >= 4 && !noiseWords().contains(n))
            tokens.push_back(n);
    }
    return tokens;
}

// Works in passes: list the entries the index does not rule out at once, ask the system about all
// of them together, group what is still unexplained by maker, join team-only groups to a maker,
// and attach folders known only by name. The last two need the finished groups, so the order
// matters.
QList<Group> findGroups(const QString &library, const InstalledIndex &index)
{
    // Ten letters or digits, a dot and something after it. The option lets the rest contain a
    // newline, which a file name may have.
    static const QRegularExpression teamPrefixPattern(QStringLiteral("^([A-Za-z0-9]{10})\\.(.+)$"),
                                                      QRegularExpression::DotMatchesEverythingOption);
    // Sorted by key, which makes both the choice of the first matching group and the order of the
    // result repeatable.
    QMap<QString, QList<Residual>> groupsByKey;
    // The maker found for each team, from entries carrying both; a later entry replaces an earlier
    // one.
    QMap<QString, QString> teamVendors;
    QList<QUrl> nameCandidates;

    // The entries that may be leftovers, before anything is asked of the
    // system.
    struct Entry
    {
        QString folder;
        QUrl url;
        QString identifier;
        QString team;
        // What the system is asked about it, as systemCandidates() gives.
        QStringList candidates;
    };
    QList<Entry> entries;

    for (const QString &folder : libraryFolders()) {
        const QDir dir(library + QLatin1Char('/') + folder);
        if (!dir.exists())
            continue;
        const QFileInfoList listed =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        const bool containers = folder == QLatin1String("Containers") || folder == QLatin1String("Group Containers");
        for (const QFileInfo &entry : listed) {
            QString name = entry.fileName();
            if (name.startsWith(QLatin1Char('.')) || entry.isSymLink())
                continue;
            // ".plist" goes before ".savedstate", and the name is looked at again after each cut.
            // The length to cut is the same whatever the case: "com.acme.editor.PLIST" becomes
            // "com.acme.editor".
            for (const QString &suffix : strippedSuffixes()) {
                if (name.toLower().endsWith(suffix))
                    name.chop(suffix.size());
            }
            const QString low = name.toLower();
            if (isExcluded(low))
                continue;
            // Compared with the full name, before any prefix is removed, because index.groups
            // holds the groups as the signatures reported them, only lowered.
            if (folder == QLatin1String("Group Containers") && index.groups.contains(low))
                continue;

            QString identifier = name;
            QString team;
            if (containers) {
                QString rest = name;
                // Without this cut "group.com.acme.shared" would get the maker "group.com" instead
                // of "com.acme".
                if (rest.startsWith(QLatin1String("group.")))
                    rest = rest.mid(6);
                const QRegularExpressionMatch match = teamPrefixPattern.match(rest);
                const QString prefix = match.hasMatch() ? match.captured(1) : QString();
                // Upper case and a digit are both required so that an ordinary ten-letter word is
                // not read as a team: "screenshot.helper" keeps its whole text, while
                // "AB12CD34EF.com.acme.shared" splits into team and "com.acme.shared".
                if (match.hasMatch() && prefix == prefix.toUpper() && containsDigit(prefix)) {
                    team = prefix;
                    QString afterTeam = match.captured(2);
                    // An installed application signed by this team may own the container, so it is
                    // not a leftover, whatever the rest of the name says.
                    if (index.teams.contains(team))
                        continue;
                    // The test above saw the name with the team still in front, so prefixes such
                    // as "org.cups" could not match at its start.
                    if (isExcluded(afterTeam.toLower()))
                        continue;
                    if (afterTeam.startsWith(QLatin1String("group.")))
                        afterTeam = afterTeam.mid(6);
                    identifier = afterTeam;
                } else {
                    identifier = rest;
                }
            }
            const QStringList candidates =
                looksLikeIdentifier(identifier) ? systemCandidates(identifier, index) : QStringList();
            entries.push_back(Entry{folder, QUrl::fromLocalFile(entry.filePath()), identifier, team, candidates});
        }
    }

    // The system is asked once for every identifier the index does not
    // explain, instead of once per entry.
    InstalledIndex answered = index;
    QSet<QString> unanswered;
    if (index.whichKnownToSystem) {
        QStringList asked;
        for (const Entry &entry : std::as_const(entries))
            asked += entry.candidates;
        // Nothing to ask gives an empty answer without starting any process.
        const SystemAnswer answer = asked.isEmpty() ? SystemAnswer() : index.whichKnownToSystem(asked);
        answered.isKnownToSystem = [known = answer.known](const QString &identifier) {
            return known.contains(identifier.toLower());
        };
        unanswered = answer.unanswered;
    }

    for (const Entry &entry : std::as_const(entries)) {
        const QString &folder = entry.folder;
        const QString &identifier = entry.identifier;
        const QString &team = entry.team;
        const QUrl &url = entry.url;
        if (looksLikeIdentifier(identifier)) {
            if (isInstalled(identifier, answered))
                continue;
            const QString v = vendor(identifier);
            if (!team.isEmpty())
                teamVendors.insert(team, v);
            // Any form left open is enough: if the system could not speak for "com.acme.editor",
            // then "com.acme.editor.helper" may still belong to an installed application.
            const bool silent = std::any_of(entry.candidates.cbegin(), entry.candidates.cend(),
                                            [&unanswered](const QString &c) { return unanswered.contains(c.toLower()); });
            groupsByKey[v].push_back(
                Residual{folder, url, identifier, evidenceFolders().contains(folder), false, silent});
        } else if (!team.isEmpty()) {
            // A team but no identifier behind it, as in "AB12CD34EF.shared": the team is the only
            // key available until another entry names its maker. Such entries arise only in the
            // two container folders, both of which count as evidence.
            groupsByKey[QStringLiteral("team:") + team].push_back(Residual{folder, url, identifier, true, false});
        } else if (folder == QLatin1String("Application Support")) {
            // Names without identifier or team are followed up only here; in the other folders
            // they are left out of the result.
            nameCandidates.push_back(url);
        }
    }

    // A team's containers join the maker that its other entries named.
    for (auto it = teamVendors.cbegin(); it != teamVendors.cend(); ++it) {
        const QString teamKey = QStringLiteral("team:") + it.key();
        const auto team = groupsByKey.find(teamKey);
        if (team == groupsByKey.end())
            continue;
        // Copied before erase(), which destroys the list the iterator points to. The maker's group
        // already exists, since each pair in teamVendors was recorded together with a residual of
        // that maker.
        const QList<Residual> moved = *team;
        groupsByKey.erase(team);
        groupsByKey[it.value()].append(moved);
    }

    // Folders of "Application Support" without an identifier join the first
    // group (by key) that one of whose words their name begins with.
    for (const QUrl &candidate : nameCandidates) {
        const QString fileName = QFileInfo(candidate.toLocalFile()).fileName();
        const QString n = normalized(fileName);
        // Shorter names are not matched. Each word is at least four characters long, so none could
        // be the beginning of such a name.
        if (n.size() < 4)
            continue;
        // A separate list of keys, so adding to a group inside the loop does not disturb the walk.
        const QStringList keys = groupsByKey.keys(); // sorted
        bool joined = false;
        for (const QString &key : keys) {
            for (const QString &token : nameTokens(key, groupsByKey.value(key))) {
                // Compared from the start only: "Acme Editor" becomes "acmeeditor" and joins
                // through "acme", while "My Acme" does not.
                if (n.startsWith(token)) {
                    // Marked as found by name and not as evidence, so item() never ticks it in
                    // advance.
                    groupsByKey[key].push_back(
                        Residual{QStringLiteral("Application Support"), candidate, fileName, false, true});
                    joined = true;
                    break;
                }
            }
            if (joined)
                break;
        }
    }

    QList<Group> groups;
    for (auto it = groupsByKey.cbegin(); it != groupsByKey.cend(); ++it)
        groups.push_back(Group{it.key(), it.value()});
    return groups;
}

// ---- Categories ----------------------------------------------------------------

QString noProofWarning()
{
    return Tidora::tr(
        "Non c'è una prova sicura che fossero di un'app: niente è selezionato, controlla prima di spostarli nel Cestino.");
}

QString nameMatchWarning()
{
    return Tidora::tr("Le cartelle trovate solo per nome non sono selezionate: controlla che siano di quest'app.");
}

QString spotlightWarning()
{
    return Tidora::tr("Spotlight non ha risposto: controlla che l'app non sia installata altrove");
}

// Titles a group with up to two application names. Residuals that are evidence speak first, then
// the others; folders found by name only lend their spelling. For "com.acme.editor",
// "com.acme.viewer" and "com.acme.sync" in that order the title is "Editor, Viewer +1".
QString displayName(const QString &key, const QList<Residual> &residuals)
{
    QStringList folderNames;
    QList<const Residual *> ordered;
    for (const Residual &residual : residuals) {
        if (residual.byName)
            folderNames.push_back(QFileInfo(residual.url.toLocalFile()).fileName());
    }
    for (const Residual &residual : residuals) {
        if (residual.isEvidence && !residual.byName)
            ordered.push_back(&residual);
    }
    for (const Residual &residual : residuals) {
        if (!residual.isEvidence && !residual.byName)
            ordered.push_back(&residual);
    }

    QStringList words;
    QStringList forms;
    for (const Residual *residual : ordered) {
        const QStringList pieces = nonEmptyPieces(residual->identifier);
        if (pieces.isEmpty())
            continue; // nothing to name it by; the other residuals or the fallbacks title the group
        // The third piece usually names the application, as "editor" in "com.acme.editor.helper";
        // with one or two pieces the first is used, as "notion" in "notion.id".
        QString word = pieces.size() > 2 ? pieces.at(2) : pieces.first();
        for (const QString &suffix : titleSuffixes()) {
            // "editor-mac" becomes "editor". The length test leaves a word that is nothing but the
            // suffix unchanged, so it never ends up empty.
            if (word.toLower().endsWith(suffix) && word.size() > suffix.size())
                word.chop(suffix.size());
        }
        const QString form = normalized(word);
        // A folder with the same letters and digits gives the better spelling: with a folder "Acme
        // Editor", "acmeeditor" is shown as "Acme Editor" rather than "Acmeeditor".
        const auto folderName = std::find_if(folderNames.cbegin(), folderNames.cend(),
                                             [&form](const QString &name) { return normalized(name) == form; });
        if (folderName != folderNames.cend())
            word = *folderName;
        else if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1);
        // Compared in normalized form, so several entries of one application count once, however
        // they are written.
        if (word.isEmpty() || forms.contains(normalized(word)))
            continue;
        words.push_back(word);
        forms.push_back(normalized(word));
    }

    switch (words.size()) {
    case 0:
        // No identifier gave a word: the first folder name is used, or else the raw key.
        return folderNames.isEmpty() ? key : folderNames.first();
    case 1:
        return words.first();
    case 2:
        return words.at(0) + QStringLiteral(", ") + words.at(1);
    default:
        return words.at(0) + QStringLiteral(", ") + words.at(1) + QStringLiteral(" +") +
               QString::number(words.size() - 2);
    }
}

namespace {

// A team group whose team may belong to an installed application that could
// not be asked: nothing of it is ticked.
bool isUnprovenTeam(const Group &group, bool signaturesRead)
{
    return !signaturesRead && group.key.startsWith(QLatin1String("team:"));
}

} // namespace

CleanableItem item(const Residual &residual, const QHash<QUrl, qint64> &sizes, const Group &group,
                   bool signaturesRead)
{
    const QString name = residual.folder + QLatin1Char('/') + QFileInfo(residual.url.toLocalFile()).fileName();
    // Ticked in advance only when nothing is in doubt: the group has evidence, the entry was not
    // matched by name alone, its team could be checked, and the system answered for every residual
    // of the group.
    const bool selected = group.hasEvidence() && !residual.byName && !isUnprovenTeam(group, signaturesRead) &&
                          !group.isUnanswered();
    // An entry without a measured size counts as 0 bytes.
    return CleanableItem(name, residual.url, sizes.value(residual.url, 0), selected);
}

std::optional<CleanableCategory> category(const Group &group, const QHash<QUrl, qint64> &sizes, bool signaturesRead)
{
    QList<CleanableItem> items;
    qint64 total = 0;
    for (const Residual &residual : group.residuals) {
        items.push_back(item(residual, sizes, group, signaturesRead));
        total = DisinstallazioneEngine::saturatingAdd(total, items.last().sizeBytes);
    }
    const bool evidence = group.hasEvidence();
    // Groups below the floor are left out; one that reaches it exactly is kept. The floor depends
    // on whether the group has evidence.
    if (total < (evidence ? evidenceFloor : noEvidenceFloor))
        return std::nullopt;

    std::optional<QString> warning;
    const bool anyByName =
        std::any_of(group.residuals.cbegin(), group.residuals.cend(), [](const Residual &r) { return r.byName; });
    // Only one warning is shown, so the order is a ranking: the first two cases leave every item
    // unticked, while the last concerns only the folders found by name in a group that is
    // otherwise ticked.
    if (group.isUnanswered())
        warning = spotlightWarning();
    else if (!evidence || isUnprovenTeam(group, signaturesRead))
        warning = noProofWarning();
    else if (anyByName)
        warning = nameMatchWarning();
    return CleanableCategory(displayName(group.key, group.residuals), QStringLiteral("shippingbox"), warning,
                             std::move(items), false);
}

QList<CleanableCategory> buildCategories(const QList<Group> &groups, bool signaturesRead)
{
    // All paths are gathered first so that the measuring runs in parallel across groups, not group
    // by group.
    QList<QUrl> urls;
    for (const Group &group : groups) {
        for (const Residual &residual : group.residuals)
            urls.push_back(residual.url);
    }
    const QList<qint64> measured =
        ParallelWork::map(urls, [](const QUrl &url) { return DisinstallazioneEngine::itemSize(url.toLocalFile()); });
    QHash<QUrl, qint64> sizes;
    // Relies on the results standing in the same order as the paths: the size at position i
    // belongs to the path at position i.
    for (qsizetype i = 0; i < urls.size(); ++i)
        sizes.insert(urls.at(i), measured.at(i));

    QList<CleanableCategory> categories;
    for (const Group &group : groups) {
        if (std::optional<CleanableCategory> made = category(group, sizes, signaturesRead))
            categories.push_back(std::move(*made));
    }
    // Largest first; groups of equal size keep the order of their keys, in which findGroups()
    // returned them.
    std::stable_sort(categories.begin(), categories.end(), [](const CleanableCategory &a, const CleanableCategory &b) {
        return a.totalBytes() > b.totalBytes();
    });
    return categories;
}

QList<CleanableCategory> scan(const Progress &progress)
{
    const auto report = [&progress](double fraction, const QString &text) {
        // The callback may be empty, and calling an empty one would throw.
        if (progress)
            progress(fraction, text);
    };
    report(0.1, Tidora::tr("Leggo le app installate…"));
    const InstalledIndex index = buildInstalledIndex();
    report(0.5, Tidora::tr("Cerco i dati di app che non ci sono più…"));
    const QList<Group> groups = findGroups(QDir::homePath() + QStringLiteral("/Library"), index);
    report(0.75, Tidora::tr("Misuro i resti trovati…"));
    // The flag comes from the index and not from the groups, so it is handed on separately;
    // without it team groups could be ticked although no signature ruled them out.
    return buildCategories(groups, index.signaturesRead);
}

} // namespace OrphanResidualsEngine
