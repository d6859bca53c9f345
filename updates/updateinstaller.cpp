/*
 * Takes one update from download to installed application as a chain of checks that ends at the
 * first Failure. install() has the archive prepared, then either hands a package to
 * installPackage() or unpacks the archive, finds a bundle in it, passes that through verifyApp()
 * and gives it to replaceApp(). Both roads compare signatures with the Team ID that came out of
 * the preparation, and both receive the same quit hook, which looks at the cancellation once more
 * before the running application is asked to close. InstallerBackend holds settings and forwards
 * to the same install().
 */
#include "updateinstaller.h"

#include "architecturesupport.h"
#include "archivechecks.h"
#include "codesignature.h"
#include "codesignatureinspector.h"
#include "l10n.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"
#include "tooltable.h"
#include "versionnumbers.h"

#include <QDir>
#include <QFileInfo>

namespace UpdateInstaller {

namespace {

// Calling an empty std::function throws, so the sink is tested here and callers may pass none.
void report(const PhaseSink &phases, const Phase &phase)
{
    if (phases)
        phases(phase);
}

Phase step(VerifyingStep which)
{
    return Phase::verifying(verifyingText(which));
}

// Removes the work folder when the install ends, however it ends.
struct WorkFolderGuard
{
    // The guard is a local of install(), so the folder goes after the returned Outcome has been
    // built: results must carry their own text, not depend on files in the folder.
    QString folder;
    ~WorkFolderGuard() { removeWorkFolder(folder); }
};

} // namespace

// A key that is absent or holds a number is passed over: a short version stored as the number 2
// beside a CFBundleVersion of "210" gives "210". An empty string is still text and is returned
// without trying the second key.
std::optional<QString> bundleVersion(const QVariantMap &info)
{
    for (const char *key : {"CFBundleShortVersionString", "CFBundleVersion"}) {
        const QVariant value = info.value(QString::fromLatin1(key));
        // toString() would also convert numbers, so the stored type is tested first.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
    }
    return std::nullopt;
}

// The first failed check decides the result, and the order matters: the Team ID is read from a
// bundle whose seal has already passed, and the version is compared only after the notarization
// check.
std::variant<QString, Failure> verifyApp(const QString &newAppPath, const InstalledApp &app, const QString &team,
                                         const PhaseSink &phases)
{
    report(phases, step(VerifyingStep::sameApplication));
    const QVariantMap info = PropertyList::bundleInfo(newAppPath);
    // An empty map means there is no usable bundle information, so it gives the same failure as an
    // archive without an application.
    if (info.isEmpty())
        return Failure::appNotFoundInArchive();
    // Every value read from the new bundle is outside text: it is named in
    // the failure, the report and the activity log as shownOutsideText()
    // gives it.
    const QString found = info.value(QStringLiteral("CFBundleIdentifier")).toString();
    // Letter case is ignored: "com.Example.App" matches "com.example.app". A new bundle without an
    // identifier yields an empty string, which fails against a non-empty installed one.
    if (app.bundleIdentifier && found.compare(*app.bundleIdentifier, Qt::CaseInsensitive) != 0)
        return Failure::bundleIdentifierMismatch(*app.bundleIdentifier, shownOutsideText(found));

    report(phases, step(VerifyingStep::appSignature));
    // codesign's report opens with the executable's path: a control
    // character in it could forge the lines read below.
    if (!CodeSignatureInspector::hasPlainNames(newAppPath))
        return Failure::codeSignatureInvalid(
            Tidora::tr("il nome dell'app o del suo eseguibile contiene caratteri di controllo"));
    // codesign can refuse a bundle that carries Finder information or resource forks, so both
    // attributes are deleted (-d) through the whole bundle (-r) before the seal is verified. The
    // results are not looked at, because the verification that follows decides.
    for (const char *attribute : {"com.apple.FinderInfo", "com.apple.ResourceFork"})
        PrivilegedCommandRunner::run(QStringLiteral("/usr/bin/xattr"),
                                     {QStringLiteral("-dr"), QString::fromLatin1(attribute), newAppPath},
                                     std::chrono::minutes(2));
    const CodeSignatureInspector::Outcome seal = CodeSignatureInspector::verify(newAppPath);
    if (!seal.passed)
        return Failure::codeSignatureInvalid(seal.output);

    report(phases, step(VerifyingStep::sameDeveloper));
    const std::optional<CodeSignatureInspector::Signature> signature = CodeSignatureInspector::signature(newAppPath);
    // A missing signature and a signature without a Team ID end the same way: neither names a
    // developer to compare.
    if (!signature || !signature->teamIdentifier)
        return Failure::differentDeveloper(team, Tidora::tr("nessuna firma"));
    // Unlike the bundle identifier, the Team ID must match exactly, letter case included.
    if (*signature->teamIdentifier != team)
        return Failure::differentDeveloper(team, shownOutsideText(*signature->teamIdentifier));

    report(phases, step(VerifyingStep::appNotarization));
    const CodeSignatureInspector::Outcome assessment = CodeSignatureInspector::assessApp(newAppPath);
    if (!assessment.passed)
        return Failure::notNotarized(assessment.output);
    // The raw version text is compared, and shownOutsideText() is applied only to what leaves the
    // function, so shortening for display cannot change which version counts as newer. An
    // installed application without a known version is compared as "0".
    const QString newVersion = bundleVersion(info).value_or(QStringLiteral("?"));
    const QString installedVersion = app.version.value_or(QStringLiteral("0"));
    if (!AppUpdatesEngine::isNewer(newVersion, installedVersion))
        return Failure::notNewer(installedVersion, shownOutsideText(newVersion));

    report(phases, step(VerifyingStep::architecture));
    const ArchitectureSupport::Verdict verdict =
        ArchitectureSupport::verdict(ArchitectureSupport::architectures(newAppPath),
                                     ArchitectureSupport::architectures(app.url.toLocalFile()));
    // An incompatible build would not start on this Mac. The second case is kept apart because its
    // refusal has another reason: the installed application already runs natively and the new one
    // would not.
    switch (verdict.kind) {
    case ArchitectureSupport::Verdict::Kind::incompatible:
        return Failure::incompatibleArchitecture(verdict.downloaded, verdict.required);
    case ArchitectureSupport::Verdict::Kind::wouldLoseNativeSupport:
        return Failure::wouldLoseNativeSupport(verdict.downloaded);
    case ArchitectureSupport::Verdict::Kind::compatible:
        break;
    }
    // This text ends up in the Report as the new version, already in its shown form;
    // Report::isExpectedVersion() converts the other side the same way.
    return shownOutsideText(newVersion);
}

// Joined with "; ", the parts read roughly: D=$(mktemp -d …) || exit 1; if cp package copy && [
// digest of copy = expected ]; then installer -pkg copy -target /; s=$?; else echo message >&2;
// s=1; fi; rm -rf "$D"; exit $s.
QString packageInstallLine(const QString &packagePath, const QString &sha256)
{
    const auto tool = [](const char *macPath) { return shellQuoted(ToolTable::resolve(QString::fromLatin1(macPath))); };
    // The copy has a fixed name and keeps only the kind of package: "Setup.MPKG" becomes
    // aggiornamento.mpkg, other endings become .pkg. "$D" stays outside shellQuoted() because the
    // shell has to expand it.
    const QString copy = QStringLiteral("\"$D\"/aggiornamento.")
                         + (packagePath.endsWith(QLatin1String(".mpkg"), Qt::CaseInsensitive) ? QStringLiteral("mpkg")
                                                                                               : QStringLiteral("pkg"));
    // shasum reading standard input prints the digest in lower case, two spaces and "-", hence the
    // lowered digest with "  -" appended. The installer's status is saved in s before the folder
    // is removed, since otherwise the line would end with the status of rm. When no folder can be
    // made, the line stops before copying anything.
    return QStringList{QStringLiteral("D=$(") + tool("/usr/bin/mktemp") + QStringLiteral(" -d ")
                           + shellQuoted(QLatin1String(rootCopyTemplate)) + QStringLiteral(") || exit 1"),
                       QStringLiteral("if ") + tool("/bin/cp") + u' ' + shellQuoted(packagePath) + u' ' + copy
                           + QStringLiteral(" && [ \"$(") + tool("/usr/bin/shasum") + QStringLiteral(" -a 256 < ")
                           + copy + QStringLiteral(")\" = ") + shellQuoted(sha256.toLower() + QStringLiteral("  -"))
                           + QStringLiteral(" ]; then ") + tool("/usr/sbin/installer") + QStringLiteral(" -pkg ")
                           + copy + QStringLiteral(" -target /; s=$?; else echo ")
                           + shellQuoted(Tidora::tr("il pacchetto è cambiato dopo i controlli: non lo installiamo"))
                           + QStringLiteral(" >&2; s=1; fi"),
                       tool("/bin/rm") + QStringLiteral(" -rf \"$D\""), QStringLiteral("exit $s")}
        .join(QStringLiteral("; "));
}

// Reached with the downloaded file itself or with a package found inside an unpacked archive. Of
// `download` only the version is used, and `signatureVerified` is just carried into the report.
Outcome installPackage(const QString &packagePath, const InstalledApp &app, const DirectDownload &download,
                       const QString &team, bool signatureVerified, const PhaseSink &phases,
                       const ReplacementHooks &hooks)
{
    report(phases, step(VerifyingStep::packageSignature));
    // pkgutil's report opens with the package's file name.
    if (CodeSignature::holdsControlCharacter(packagePath))
        return Failure::codeSignatureInvalid(Tidora::tr("il nome del pacchetto contiene caratteri di controllo"));
    // The administrator line installs a copy only root can write, and only
    // when it holds the bytes checked here.
    const QFileInfo packageFile(packagePath);
    // The digest is taken before the signature and notarization checks, so a package that changes
    // during or after them no longer matches when the administrator line compares its copy.
    // isFile() follows links, which is why isSymLink() is asked as well; a package that is a
    // folder is refused too.
    const std::optional<QString> digest =
        packageFile.isFile() && !packageFile.isSymLink() ? FileDigest::sha256(packagePath) : std::nullopt;
    if (!digest)
        return Failure::installFailed(Tidora::tr("il pacchetto non è un file singolo e non può essere installato"));
    const std::optional<QString> packageTeam = CodeSignatureInspector::packageTeamIdentifier(packagePath);
    if (!packageTeam)
        return Failure::codeSignatureInvalid(Tidora::tr("il pacchetto non è firmato"));
    if (*packageTeam != team)
        return Failure::differentDeveloper(team, shownOutsideText(*packageTeam));
    report(phases, step(VerifyingStep::packageNotarization));
    const CodeSignatureInspector::Outcome assessment = CodeSignatureInspector::assessPackage(packagePath);
    if (!assessment.passed)
        return Failure::notNotarized(assessment.output);
    // install() passes a hook that is already set, so the fallback serves direct callers that give
    // none.
    const std::function<std::optional<Failure>(const InstalledApp &)> quit =
        hooks.quitRunningApp ? hooks.quitRunningApp
                             : [](const InstalledApp &running) { return quitRunningApp(running); };
    // Asked only after the checks above have passed, so a refused package leaves the running
    // application open.
    if (const std::optional<Failure> failure = quit(app))
        return *failure;
    report(phases, Phase::installing());
    const PrivilegedCommandRunner::CommandResult result =
        PrivilegedCommandRunner::runAsAdministrator(packageInstallLine(packagePath, *digest));
    if (!result.success)
        return Failure::installFailed(
            result.errorMessage.value_or(Tidora::tr("l'installer del produttore ha segnalato un errore")));
    report(phases, Phase::finished());
    // What the vendor's package put in place is outside text.
    const QString installedVersion =
        shownOutsideText(bundleVersion(PropertyList::bundleInfo(app.url.toLocalFile())).value_or(download.version));
    // The fields are filled by position, so their order must follow Report. This road moves no
    // earlier version to the trash, hence the false.
    return Report{app.name,        app.version.value_or(QStringLiteral("?")), installedVersion, download.version, team,
                  signatureVerified, false, true};
}

Outcome install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases,
                const InstallSettings &settings)
{
    const Preparation prepared = prepareArchive(download, app, phases, settings.download);
    if (!prepared.archive) {
        // Without an archive there is either an installer failure or a file-system error; the
        // latter becomes the QString alternative of Outcome.
        if (prepared.failure)
            return *prepared.failure;
        return prepared.fileSystemError;
    }
    const PreparedArchive &archive = *prepared.archive;
    // Made only once a work folder has been handed over; from here on each return removes it, with
    // the unpacked files inside.
    const WorkFolderGuard guard{archive.workFolder};
    // An application that declares a public key takes only archives signed
    // with it: a source that gives no signature is refused like a wrong one.
    if (!archive.signatureVerified && ArchiveSignature::publicKey(app.url.toLocalFile()))
        return Failure::signatureInvalid();

    // The user may stop the install up to the moment the installed
    // application is touched.
    const auto cancelled = [&settings] { return settings.download.cancellation.isCancelled(); };
    // Both roads ask the running application to quit before anything else
    // changes: the last moment to stop.
    ReplacementHooks hooks = settings.replacement;
    // The original hook is copied out before it is replaced below. A wrapper that called
    // hooks.quitRunningApp itself would end up calling itself.
    const std::function<std::optional<Failure>(const InstalledApp &)> quit =
        hooks.quitRunningApp ? hooks.quitRunningApp
                             : [](const InstalledApp &running) { return quitRunningApp(running); };
    // `cancelled` refers to `settings`, so this hook must not outlive the call to install().
    hooks.quitRunningApp = [quit, cancelled](const InstalledApp &running) -> std::optional<Failure> {
        if (cancelled())
            return Failure::cancelled();
        return quit(running);
    };

    if (cancelled())
        return Failure::cancelled();
    // The kind as the download told it (the address alone may not).
    DirectDownload fetched = download;
    // Only the copy gets the kind of the prepared archive; it decides the road and how to unpack,
    // while the original `download` goes on to installPackage().
    fetched.declaredKind = archive.kind;
    if (fetched.isPackage())
        return installPackage(archive.archivePath, app, download, archive.teamIdentifier, archive.signatureVerified,
                              phases, hooks);

    report(phases, Phase::extracting());
    const QString extracted = archive.workFolder + QStringLiteral("/estratto");
    if (!QDir().mkpath(extracted))
        return Tidora::tr("Impossibile creare la cartella %1").arg(extracted);
    // The cancellation goes in as well, so that unpacking can be stopped midway; the test after it
    // catches a request that came too late for that.
    if (const std::optional<Failure> failure =
            extractArchive(archive.archivePath, fetched.kind(), extracted, {}, settings.download.cancellation))
        return *failure;
    if (cancelled())
        return Failure::cancelled();
    // An application takes precedence: a package is looked for only when no application is found,
    // and it then goes through the same checks as one downloaded directly.
    const std::optional<QString> newApp = findApp(extracted, app.bundleIdentifier);
    if (!newApp) {
        if (const std::optional<QString> package = findPackage(extracted))
            return installPackage(*package, app, download, archive.teamIdentifier, archive.signatureVerified, phases,
                                  hooks);
        return Failure::appNotFoundInArchive();
    }
    const std::variant<QString, Failure> verified = verifyApp(*newApp, app, archive.teamIdentifier, phases);
    if (const auto *failure = std::get_if<Failure>(&verified))
        return *failure;
    const QString newVersion = std::get<QString>(verified);
    if (cancelled())
        return Failure::cancelled();

    // The quit hook is handed to replaceApp(), so a cancellation can still come back as its
    // failure after this phase has been reported.
    report(phases, Phase::installing());
    const Replacement replacement = replaceApp(app, *newApp, hooks, archive.teamIdentifier);
    if (replacement.failure)
        return *replacement.failure;
    report(phases, Phase::finished());
    return Report{app.name,
                  app.version.value_or(QStringLiteral("?")),
                  newVersion,
                  download.version,
                  archive.teamIdentifier,
                  archive.signatureVerified,
                  replacement.previousVersionInTrash,
                  false};
}

InstallerBackend::InstallerBackend(InstallSettings settings)
    : m_settings(std::move(settings))
{
}

Outcome InstallerBackend::install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases)
{
    // The qualified name is needed: a plain install would find this member, which hides the
    // namespace function that takes settings.
    return UpdateInstaller::install(download, app, phases, m_settings);
}

Outcome InstallerBackend::installCancellable(const DirectDownload &download, const InstalledApp &app,
                                             const PhaseSink &phases, const Cancellation &cancellation)
{
    // Each install works on its own copy, so one install's cancellation never lands in m_settings
    // or in another install running at the same time. The copied Cancellation still shares its
    // flag with the caller's, so cancel() reaches the install while it runs.
    InstallSettings settings = m_settings;
    settings.download.cancellation = cancellation;
    return UpdateInstaller::install(download, app, phases, settings);
}

} // namespace UpdateInstaller
