#pragma once

#include "cleanablerecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The finder of leftovers of applications that are no longer installed: data
// in ~/Library named after an application (by bundle identifier, application
// group or code-signing team) that no installed application explains, grouped
// by maker, measured and offered as one category per maker.
//
// Functions without state; none throws. Everything blocks its caller and
// works on the disk and on code signatures, so callers run it away from the
// main thread.
namespace OrphanResidualsEngine {

// ---- What is installed -------------------------------------------------------

// What the system said about a list of identifiers, all lower case.
struct SystemAnswer
{
    // Identifiers some application carries.
    QSet<QString> known;
    // Identifiers asked about for which the system could not answer:
    // Spotlight (where it is what is asked) failed, its indexing is off, or
    // it does not find an application known to be installed. Their silence
    // is not "not installed".
    QSet<QString> unanswered;
};

// A snapshot of the installed applications, made at the start of each scan.
struct InstalledIndex
{
    // Identifiers of every application, extension, XPC service, framework,
    // bundle and plug-in found, lower case.
    QSet<QString> bundleIdentifiers;
    // The makers (first two components, lower case) of the applications,
    // extensions and XPC services found; never "com.apple".
    QSet<QString> vendors;
    // Code-signing team identifiers of those signatures, upper case.
    QSet<QString> teams;
    // Application groups their entitlements declare, lower case.
    QSet<QString> groups;
    // Whether the signatures of every application, extension and XPC service
    // found could be read. When not (no codesign on this system, or it
    // failed), `teams` and `groups` may miss those of installed applications.
    bool signaturesRead = true;
    // Identifiers of applications certainly installed that Spotlight must
    // find whenever it can answer: this program's own bundle and the first
    // application met in each folder walked that lies inside no other
    // bundle and is no link, as written.
    QStringList installedProbes;
    // Whether the system knows an application with this identifier (any
    // letter case).
    std::function<bool(const QString &)> isKnownToSystem = [](const QString &) { return false; };
    // Which of these identifiers the system knows, and for which it could
    // not answer, asked all at once (findGroups() asks it once per scan and
    // leaves isKnownToSystem alone); none: isKnownToSystem is asked for each.
    std::function<SystemAnswer(const QStringList &)> whichKnownToSystem;
};

// The application folders the index walks, in order: "/Applications",
// ~/Applications, "/System/Applications".
QStringList indexRoots();
// Points the walk at `roots` instead (an empty list restores the standard
// roots). Tests only.
void setIndexRootsForTesting(const QStringList &roots);

// Walks indexRoots() deeply: applications ("app"), extensions ("appex") and
// XPC services ("xpc") give their identifier, maker and signature facts, and
// are entered; frameworks, bundles and plug-ins give their identifier only
// and are not entered. Signatures are read in parallel, each with a time
// limit. isKnownToSystem is isRegisteredWithLaunchServices,
// whichKnownToSystem askSystem() with installedProbes.
InstalledIndex buildInstalledIndex();

// The maker of an identifier: lower case, the first two non-empty
// components joined by "." (or the only one). "com.Acme.Editor" -> "com.acme".
QString vendor(const QString &identifier);

// Whether an application of `identifier` is installed: its maker is an
// installed maker, or the identifier or one of its prefixes of at least two
// components is an indexed identifier (whatever the letter case) or known to
// the system (asked with the prefix as written).
bool isInstalled(const QString &identifier, const InstalledIndex &index);
// The prefixes of `identifier` (as written, longest first, at least two
// components) that isInstalled() would ask the system about; empty when the
// index alone tells it is installed.
QStringList systemCandidates(const QString &identifier, const InstalledIndex &index);

// Which of `bundleIdentifiers` some application carries, lower case. Where
// the application lookup of the platform (ApplicationLookup) is the system's
// register of applications (Launch Services on macOS), it is asked for each
// identifier as written (ApplicationLookup::isRegistered). Otherwise, where
// the tool table has mdfind, Spotlight: one `mdfind -0` run for up to 256
// identifiers, "kMDItemCFBundleIdentifier == '<id>'c || ..." (c: whatever
// the letter case; each identifier as written and asked once), each item
// found told apart by its own Info.plist (when one cannot be read, or its
// path is not UTF-8, the identifiers it might carry are asked one by one).
// Identifiers of other characters than letters, digits, ".", "-" and "_"
// are never put into a query. Without either, the application lookup (the
// folder search).
QSet<QString> registeredWithLaunchServices(const QStringList &bundleIdentifiers);
// Whether any application carries `bundleIdentifier` (the same, for one).
bool isRegisteredWithLaunchServices(const QString &bundleIdentifier);
// The same as registeredWithLaunchServices(), and which of the identifiers
// put into a query Spotlight could not answer for: those of a run of mdfind
// that failed, or of one for that identifier alone that found only items at
// paths that are not UTF-8 (whose identifiers cannot be read here), or all
// of them that it did not find when Spotlight cannot answer at all: `mdutil
// -s /` (through the tool table; when it runs) reports indexing off, or one
// more query, for `probes` (applications known to be installed), fails or
// finds nothing. Those two are asked only when
// something is left neither found nor unanswered; without probes the query
// is not made. Where Spotlight is not asked nothing is unanswered.
SystemAnswer askSystem(const QStringList &bundleIdentifiers, const QStringList &probes);

// Whether Spotlight indexes a volume, as `mdutil -s` tells it.
enum class Indexing { enabled, disabled, unknown };
// Reads the output of `mdutil -s <volume>`: the line "<volume>:", then one
// indented status line. "Indexing enabled." is enabled; a status saying
// "disabled" ("Indexing disabled.", "Indexing and searching disabled.",
// "Spotlight server is disabled.") is disabled; anything else, another
// volume or more than one status is unknown.
Indexing indexingFromStatus(const QString &output, const QString &volume);
// Whether `identifier` may be put into the Spotlight query: not empty, at
// most 255 characters, only ASCII letters, digits, ".", "-" and "_".
bool isSafeQueryIdentifier(const QString &identifier);

// ---- The Library scan ----------------------------------------------------------

// One entry of the Library that looks like a leftover.
struct Residual
{
    QString folder;     // the Library subfolder, as in libraryFolders()
    QUrl url;           // the entry itself
    QString identifier; // from the entry's name (a name match: the name itself)
    bool isEvidence = false;
    bool byName = false;
    // The system could not say whether an application of `identifier` is
    // installed elsewhere (SystemAnswer::unanswered).
    bool unanswered = false;

    friend bool operator==(const Residual &, const Residual &) = default;
};

// The leftovers of one maker ("com.acme") or of one code-signing team
// ("team:ABCDE12345").
struct Group
{
    QString key;
    QList<Residual> residuals;

    bool hasEvidence() const;
    // Some residual is unanswered: an application of this maker may still be
    // installed outside the folders walked.
    bool isUnanswered() const;
    friend bool operator==(const Group &, const Group &) = default;
};

// The Library subfolders listed, in order.
const QStringList &libraryFolders();
// The folders whose entries prove that an application existed.
const QSet<QString> &evidenceFolders();
// Name prefixes never reported (the system's own data).
const QStringList &excludedPrefixes();
// Words that never join a name to a group.
const QSet<QString> &noiseWords();

// Two or more dot-separated pieces, none empty, no space, and a first piece
// of letters, numbers and "-" only.
bool looksLikeIdentifier(const QString &text);
bool containsDigit(const QString &text);
// Lower case, letters and numbers only ("Acme-Tool 2" -> "acmetool2").
QString normalized(const QString &text);
// The words a folder name must begin with to join the group of `key`.
QStringList nameTokens(const QString &key, const QList<Residual> &residuals);

// Lists the top level of each Library folder in `library` and gathers the
// entries of applications that `index` does not explain into groups, sorted
// by key. Hidden entries and symbolic links are skipped; entries are listed
// by name.
QList<Group> findGroups(const QString &library, const InstalledIndex &index);

// ---- Categories ----------------------------------------------------------------

// Groups below these totals give no category.
inline constexpr qint64 evidenceFloor = 100'000;
inline constexpr qint64 noEvidenceFloor = 1'000'000;

// The title of a group.
QString displayName(const QString &key, const QList<Residual> &residuals);
// The warnings of a category.
QString noProofWarning();
QString nameMatchWarning();
QString spotlightWarning();

// One item: "<folder>/<entry name>", its measured size (0 when not in
// `sizes`), ticked when the group has evidence and it did not join by name.
// `signaturesRead` false unticks the items of a team group (its team may be
// that of an installed application whose signature could not be read); an
// unanswered group has nothing ticked.
CleanableItem item(const Residual &residual, const QHash<QUrl, qint64> &sizes, const Group &group,
                   bool signaturesRead = true);
// One category, or none when the group stays below its floor. Its warning:
// spotlightWarning() for an unanswered group, noProofWarning() for a group
// without evidence (or a team group whose signatures were not read),
// nameMatchWarning() when a folder joined by name, otherwise none.
std::optional<CleanableCategory> category(const Group &group, const QHash<QUrl, qint64> &sizes,
                                          bool signaturesRead = true);
// Measures every residual over the processor cores and makes the
// categories, largest first (equal totals keep the order of their keys).
QList<CleanableCategory> buildCategories(const QList<Group> &groups, bool signaturesRead = true);

// Reports a step of the scan (fraction, text); called on the scan's thread.
using Progress = std::function<void(double fraction, const QString &text)>;

// The whole scan: the index, the groups of ~/Library, the categories.
// Reports 0.1, 0.5 and 0.75 with their texts before each step; never 1.
QList<CleanableCategory> scan(const Progress &progress);

} // namespace OrphanResidualsEngine
