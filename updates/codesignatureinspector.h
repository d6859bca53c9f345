#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the system's own tools say about the code signature of a downloaded
// application or installer package: signature details and Team ID
// (codesign), the seal (codesign --verify), the Gatekeeper assessment
// (spctl) and a package's signing Team ID (pkgutil). Decides nothing itself:
// comparing Team IDs and refusing are the installer's.
//
// Every operation blocks until its tool has ended (each run has a time
// limit) and is called from background threads only; calls share nothing
// and may run in parallel.
//
// Where the tools do not exist (Linux), nothing is known: isAvailable() is
// false, signature() and packageTeamIdentifier() give none, and verify() and
// assess() refuse with notAvailableText() as their output, never "valid".
// The installer checks isAvailable() first and refuses honestly instead of
// reporting an unsigned application.
namespace CodeSignatureInspector {

// What the signature of an application bundle says.
struct Signature
{
    std::optional<QString> teamIdentifier; // none when "not set" (ad-hoc)
    std::optional<QString> authority;      // the signer's certificate name
    std::optional<QString> identifier;     // the code signature's identifier

    friend bool operator==(const Signature &, const Signature &) = default;
};

// A tool's verdict: passed is its success (exit status 0), output its
// combined output trimmed of white space at both ends (the reason of a
// refusal).
struct Outcome
{
    bool passed = false;
    QString output;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// Whether the tools can report on the bundle at `bundlePath` in lines that
// cannot be forged: its path and the executable its Info.plist names
// ("CFBundleExecutable") hold no control character. Both open codesign's
// report, where a line break would start a line of the maker's choosing.
bool hasPlainNames(const QString &bundlePath);

// True when codesign, spctl and pkgutil all exist on this system.
bool isAvailable();
// "Non disponibile su questo sistema: …" in the interface language.
QString notAvailableText();

// The signature of the bundle at `bundlePath` (codesign -dv --verbose=4);
// none when the report holds no "Identifier=" (unsigned, not code) or the
// tool is missing, and without asking the tool when the bundle has no plain
// names (hasPlainNames). The exit status is not examined.
std::optional<Signature> signature(const QString &bundlePath);

// codesign --verify --deep --strict --verbose=2.
Outcome verify(const QString &bundlePath);

// spctl --assess --type <type> --verbose=4: "execute" for applications,
// "install" for installer packages.
Outcome assess(const QString &path, const QString &type);
Outcome assessApp(const QString &bundlePath);
Outcome assessPackage(const QString &packagePath);

// The Team ID of the installer package's signing certificate
// (pkgutil --check-signature); none when the tool fails or names none, and
// without asking the tool when the package's path holds a control character
// (the report opens with its file name).
std::optional<QString> packageTeamIdentifier(const QString &packagePath);

} // namespace CodeSignatureInspector
