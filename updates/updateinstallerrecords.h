#pragma once

#include <QString>

#include <optional>

// What one install of an application update tells the rest of the system:
// the step it is at, what a successful install did, and why an install
// stopped. Plain values; every text is looked up in the interface language
// in force when it is asked for.
namespace UpdateInstaller {

// The step of an install. Equal when kind and payload are equal.
struct Phase
{
    enum class Kind {
        downloading, // fraction, received, total
        verifying,   // text: the step's localized text
        preparing,
        extracting,
        installing,
        finished,
    };

    Kind kind = Kind::preparing;
    double fraction = 0;  // received / total, 0 when the total is unknown
    qint64 received = 0;  // bytes written so far
    qint64 total = 0;     // bytes expected (-1 when unknown)
    QString text;         // verifying only

    static Phase downloading(double fraction, qint64 received, qint64 total);
    // downloading() with the fraction received / total (0 when total < 1).
    static Phase downloadProgress(qint64 received, qint64 total);
    static Phase verifying(QString text);
    static Phase preparing();
    static Phase extracting();
    static Phase installing();
    static Phase finished();

    friend bool operator==(const Phase &, const Phase &) = default;
};

// The verification steps, in the order an install can report them.
enum class VerifyingStep {
    archiveDigest,       // the archive's SHA-256 digest (when one is published)
    archiveSignature,    // the archive's Ed25519 signature (every install)
    packageSignature,    // an installer package's signature and Team ID
    packageNotarization, // Gatekeeper's assessment of the package
    sameApplication,     // the new application's bundle identifier
    appSignature,        // the new application's code signature
    sameDeveloper,       // the new application's Team ID
    appNotarization,     // Gatekeeper's assessment of the application
    architecture,        // the architecture check
};

// The localized text that a verifying phase carries for the step.
QString verifyingText(VerifyingStep step);

// What a successful install did.
struct Report
{
    QString appName;
    QString fromVersion;     // the version before; "?" when unknown
    QString toVersion;       // the version installed now, as shownOutsideText() shows it
    QString expectedVersion; // the version the source announced
    QString teamIdentifier;  // shared by the installed and the new copy
    bool signatureVerified = false;      // the archive's Ed25519 signature was checked and valid
    bool previousVersionInTrash = false; // the previous version went to the user's Trash
    bool viaPackageInstaller = false;    // installed by the system installer from a package

    // toVersion == expectedVersion as texts (exact, case-sensitive), the
    // announced version shown as the installed one is.
    bool isExpectedVersion() const;

    friend bool operator==(const Report &, const Report &) = default;
};

// Why an install stopped. Make it with the named constructors; the payload
// of each kind is listed beside it. Equal when kind and payload are equal.
struct Failure
{
    enum class Kind {
        insecureURL,              // text: the download address
        redirectedToInsecureURL,  // text: the refused address
        downloadFailed,           // text: the reason
        sizeMismatch,             // expected, received
        incompatibleArchitecture, // text: downloaded, secondText: required
        wouldLoseNativeSupport,   // text: downloaded
        unsupportedArchive,       // text: the archive's file extension
        bundleIdentifierMismatch, // text: expected, secondText: found
        codeSignatureInvalid,     // text: the reason
        differentDeveloper,       // text: installed, secondText: downloaded
        notNotarized,             // text: the tool's output
        notNewer,                 // text: installed, secondText: downloaded
        appStillRunning,          // text: the application's name
        installFailed,            // text: the reason
        restoredAfterFailure,     // text: the reason
        signatureInvalid,
        digestMismatch,
        appNotFoundInArchive,
        installedAppUnsigned,
        cannotReplaceSelf,
        // This system lacks the tools that check code signatures and
        // notarization (Linux): nothing can be verified, so nothing is
        // installed.
        checksNotAvailable,
        // The user stopped the install before the installed application was
        // touched.
        cancelled,
    };

    Kind kind = Kind::installFailed;
    QString text;
    QString secondText;
    qint64 expected = 0;
    qint64 received = 0;

    static Failure insecureURL(QString address);
    static Failure redirectedToInsecureURL(QString address);
    static Failure downloadFailed(QString reason);
    static Failure sizeMismatch(qint64 expected, qint64 received);
    static Failure incompatibleArchitecture(QString downloaded, QString required);
    static Failure wouldLoseNativeSupport(QString downloaded);
    static Failure unsupportedArchive(QString extension);
    static Failure bundleIdentifierMismatch(QString expected, QString found);
    static Failure codeSignatureInvalid(QString reason);
    static Failure differentDeveloper(QString installed, QString downloaded);
    static Failure notNotarized(QString output);
    static Failure notNewer(QString installed, QString downloaded);
    static Failure appStillRunning(QString appName);
    static Failure installFailed(QString reason);
    static Failure restoredAfterFailure(QString reason);
    static Failure signatureInvalid();
    static Failure digestMismatch();
    static Failure appNotFoundInArchive();
    static Failure installedAppUnsigned();
    static Failure cannotReplaceSelf();
    static Failure checksNotAvailable();
    static Failure cancelled();

    // The full text, localized, with the values inserted as they came (the
    // reasons untrimmed, numbers as plain decimal integers).
    QString errorDescription() const;
    // The long reason to show apart: only for downloadFailed,
    // codeSignatureInvalid, notNotarized, installFailed and
    // restoredAfterFailure, and only when the payload trimmed of white space
    // is longer than technicalDetailLength user-perceived characters or
    // holds a line feed; it is that trimmed text.
    std::optional<QString> technicalDetail() const;
    // The short text of the kind when there is a technical detail, else the
    // full text.
    QString summary() const;

    friend bool operator==(const Failure &, const Failure &) = default;
};

inline constexpr qsizetype technicalDetailLength = 120;

// The number of user-perceived characters (grapheme clusters) of a text.
qsizetype userPerceivedLength(const QString &text);

// Text from outside (a server's address, a value read from a downloaded
// bundle: identifier, version, Team ID) as a failure or a report names it,
// on the screen and in the activity log: whole up to technicalDetailLength
// user-perceived characters, like any reason shown with a failure; a longer
// one is cut after one character fewer and ends in an ellipsis. Only its
// start is read, however long it is, and at most
// maximumOutsideTextUnits UTF-16 code units of it are kept (one character
// may carry any number of combining marks). Control characters, line and
// paragraph separators, and the marks, embeddings, overrides and isolates
// that set the direction of text become U+FFFD: the text stays on its line
// and cannot turn the sentence around it.
QString shownOutsideText(const QString &text);
inline constexpr qsizetype maximumOutsideTextUnits = 8 * technicalDetailLength;

} // namespace UpdateInstaller
