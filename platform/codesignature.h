#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Code signatures of application bundles and installer packages, read through
// the system's own tools (named by their macOS paths and resolved through
// ToolTable): `codesign` for a bundle's signature, entitlements and seal,
// `spctl` for the Gatekeeper assessment, `pkgutil` for a package's signature.
//
// The readers of the tools' outputs are pure functions. The runners start a
// tool with separate arguments (never a shell line), wait at most the given
// time and then kill it. Where a tool does not exist (Linux) the answer is
// RunState::notAvailable: never "unsigned" and never "valid".
//
// Everything here may be called from any thread, many calls at once.
namespace CodeSignature {

inline constexpr const char *codesignPath = "/usr/bin/codesign";
inline constexpr const char *spctlPath = "/usr/sbin/spctl";
inline constexpr const char *pkgutilPath = "/usr/sbin/pkgutil";

// The entitlement that lists an application's shared application groups.
inline constexpr const char *applicationGroupsEntitlement = "com.apple.security.application-groups";

// ---- Reading the tools' outputs ------------------------------------------

// What `codesign -dv --verbose=4` reports of a signature (on standard error).
struct Details
{
    // The code signature's identifier ("com.example.editor").
    std::optional<QString> identifier;
    // The signing developer's Team ID; none when the report says "not set"
    // (ad-hoc signatures) or gives nothing.
    std::optional<QString> teamIdentifier;
    // The certificate chain from the signing certificate up ("Developer ID
    // Application: Example GmbH (ABCDE12345)", ..., "Apple Root CA"); empty
    // for an ad-hoc signature.
    QStringList authorities;

    // The signer's certificate: the first authority, or none.
    std::optional<QString> authority() const;

    friend bool operator==(const Details &, const Details &) = default;
};

// The value of `key` in a `codesign -dv` report: the output is split into
// lines (empty lines dropped), each trimmed of spaces and tabs; the first
// line that begins with the key followed by "=" decides, and an empty rest of
// that line gives none. No such line gives none. "TeamIdentifier=" does not
// count as an "Identifier=" line, since the key must begin the line.
std::optional<QString> detailValue(const QString &output, QStringView key);

// The signature a `codesign -dv --verbose=4` report describes; none when no
// line begins with "Identifier=" (unsigned code, or a path that is not code;
// "TeamIdentifier=" is another key). The report opens with "Executable=<path>", text that the bundle's
// maker chooses, so the Team ID is read only from a "TeamIdentifier=" line
// of its own and is none when more than one such line appears; the
// authorities are the last run of consecutive "Authority=" lines after the
// last "Identifier=" line (the tool's certificate chain).
std::optional<Details> parseDetails(const QString &output);

// Whether `text` holds a control character (a line break, a tab, NUL…): a
// path with one opens the tools' reports with lines of its maker's choosing.
bool holdsControlCharacter(QStringView text);

// The application groups in the entitlements that
// `codesign -d --entitlements - --xml` writes to standard output (an XML or
// binary property list, possibly after a blob header): the text items of
// the application-groups entitlement, in order. Empty when there are none or
// the output is not a property list.
QStringList parseApplicationGroups(const QByteArray &entitlements);

// The Team ID of an installer package's signing certificate in the output of
// `pkgutil --check-signature`: among the numbered entries of the certificate
// chain ("1. …", trimmed, empty lines dropped; the report's first line names
// the package's file, chosen by its maker, and is never read), the entry
// that contains "Developer ID Installer:" or "Apple Development" and whose
// last "(" comes before its last ")" gives the text between them. None when
// no entry does, or when more than one does. The caller checks that the
// tool succeeded first.
std::optional<QString> parsePackageTeamIdentifier(const QString &output);

// ---- Running the tools ---------------------------------------------------

enum class RunState {
    finished,      // the tool ran to its end
    notAvailable,  // the tool does not exist on this system
    failedToStart, // it exists but could not be started
    timedOut,      // it ran past its time limit and was killed
};

// One run of a tool.
struct ToolRun
{
    RunState state = RunState::notAvailable;
    int exitCode = -1;     // meaningful when finished
    QString output;        // standard output (invalid UTF-8 replaced)
    QByteArray rawOutput;  // standard output as the tool wrote it
    QString standardError; // standard error (invalid UTF-8 replaced)

    // True exactly when the tool finished with exit status 0.
    bool success() const { return state == RunState::finished && exitCode == 0; }
    // Standard output followed directly by standard error.
    QString combinedOutput() const { return output + standardError; }
};

// Time limits of the runs (a deep seal check of a large application reads
// every file of it; a Gatekeeper assessment may ask Apple's servers).
inline constexpr std::chrono::milliseconds detailsTimeLimit = std::chrono::seconds(30);
inline constexpr std::chrono::milliseconds verifyTimeLimit = std::chrono::minutes(10);
inline constexpr std::chrono::milliseconds assessmentTimeLimit = std::chrono::minutes(2);
inline constexpr std::chrono::milliseconds packageTimeLimit = std::chrono::minutes(2);

// Each stream of a run keeps at most this many bytes; the rest is dropped.
inline constexpr qint64 outputLimit = 4 * 1024 * 1024;

// True when the tool named by its macOS path exists on this system.
bool isAvailable(const char *toolPath);

// codesign -dv --verbose=4 <path>
ToolRun runDetails(const QString &path, std::chrono::milliseconds timeLimit = detailsTimeLimit);
// codesign -d --entitlements - --xml <path>
ToolRun runEntitlements(const QString &path, std::chrono::milliseconds timeLimit = detailsTimeLimit);
// codesign --verify --deep --strict --verbose=2 <path>
ToolRun runVerify(const QString &path, std::chrono::milliseconds timeLimit = verifyTimeLimit);
// spctl --assess --type <type> --verbose=4 <path>; type "execute" for an
// application, "install" for an installer package.
ToolRun runAssessment(const QString &path, const QString &type,
                      std::chrono::milliseconds timeLimit = assessmentTimeLimit);
// pkgutil --check-signature <path>
ToolRun runPackageCheck(const QString &path, std::chrono::milliseconds timeLimit = packageTimeLimit);

// ---- Facts of an installed application -----------------------------------

// What the signature of an installed bundle tells about its developer.
struct BundleFacts
{
    enum class State {
        signedCode,   // signed (teamIdentifier may still be none: ad-hoc)
        unsignedCode, // codesign says the code is not signed at all
        notAvailable, // no codesign on this system: nothing is known
        failed,       // codesign failed otherwise (no such bundle, time limit)
    };
    State state = State::notAvailable;
    std::optional<QString> teamIdentifier;
    QStringList applicationGroups;

    friend bool operator==(const BundleFacts &, const BundleFacts &) = default;
};

// Time limit of each of the two runs of bundleFacts().
inline constexpr std::chrono::milliseconds factsTimeLimit = std::chrono::seconds(15);

// The Team ID and the application groups of the bundle at `bundlePath`
// (runDetails, then runEntitlements for a signed bundle). A path holding a
// control character is not handed to the tool: nothing is known of it
// (failed). Blocking.
BundleFacts bundleFacts(const QString &bundlePath, std::chrono::milliseconds timeLimit = factsTimeLimit);

} // namespace CodeSignature
