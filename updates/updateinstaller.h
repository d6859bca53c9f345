#pragma once

#include "updatedownload.h"
#include "updateinstallerbackend.h"
#include "updateunpacking.h"

#include <QString>

#include <optional>
#include <variant>

// The installer of an application update: download and archive checks
// (updatedownload.h), unpacking (updateunpacking.h), the checks of the new
// application (same bundle identifier, intact code signature, same Team ID,
// notarization, newer version, architectures) and the replacement; or, for
// an installer package, its signature, Team ID and notarization and the
// system installer. The work folder is removed however the install ends.
namespace UpdateInstaller {

struct InstallSettings
{
    DownloadSettings download;
    ReplacementHooks replacement;
};

// One install; blocking, on a worker thread. A report, a failure, or a
// file-system error's text. `settings.download.cancellation` stops it
// (Failure::cancelled) at any step before the running application is asked
// to quit.
Outcome install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases,
                const InstallSettings &settings = {});

// The checks of the new bundle at `newAppPath` against the installed
// application and its Team ID `team`; the new version, or the failure. The
// values read from the new bundle (identifier, version, Team ID) are named
// as shownOutsideText() gives them.
std::variant<QString, Failure> verifyApp(const QString &newAppPath, const InstalledApp &app, const QString &team,
                                         const PhaseSink &phases);

// The installer package road.
Outcome installPackage(const QString &packagePath, const InstalledApp &app, const DirectDownload &download,
                       const QString &team, bool signatureVerified, const PhaseSink &phases,
                       const ReplacementHooks &hooks = {});

// The administrator line of the package road: the package is copied into a
// folder that only the administrator can write (made with mktemp from
// rootCopyTemplate), and the system installer runs on that copy only when
// its SHA-256 digest is `sha256`, the digest of the package that passed
// the checks; the folder is removed afterwards. Paths are quoted with
// shellQuoted().
QString packageInstallLine(const QString &packagePath, const QString &sha256);

// "CFBundleShortVersionString", else "CFBundleVersion", when text.
std::optional<QString> bundleVersion(const QVariantMap &info);

// The installer behind the coordinator.
class InstallerBackend final : public Backend
{
public:
    explicit InstallerBackend(InstallSettings settings = {});
    Outcome install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases) override;
    Outcome installCancellable(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases,
                               const Cancellation &cancellation) override;

private:
    InstallSettings m_settings;
};

} // namespace UpdateInstaller
