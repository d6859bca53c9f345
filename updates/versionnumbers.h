#pragma once

#include <QList>
#include <QString>

#include <compare>

// The one version rule of the update check: a version text becomes a list of
// integers, and two lists are compared position by position. Pure functions,
// safe from any thread.
namespace AppUpdatesEngine {

// Only this many characters of a version text are read: a longer text says
// nothing more about the version, and sources are outside input.
inline constexpr qsizetype maximumVersionLength = 256;

// The components of a version text: everything before the first number
// character is dropped; the rest is split at ".", "-" and " " (empty pieces
// dropped); each piece gives the value of its leading run of ASCII digits, or
// 0 when the run is empty, holds any other number character (a non-Latin
// digit, a fraction, a superscript) or does not fit a signed 64-bit integer.
// A number character is one whose first code point has a numeric Unicode
// category (decimal digits of any script, letter numerals such as Roman
// numerals, other numerals such as fractions, superscripts and circled
// digits); characters are user-perceived characters.
QList<qint64> versionComponents(const QString &version);

// A version text read once, for comparing it many times (the newest item of
// a long feed). The components up to a pre-release word are the release; the
// word's stage and the components after it rank the pre-release among those
// of the same release. The words, lowest first: "dev"; "alpha" and "a";
// "beta" and "b"; "pre" and "preview"; "rc" (case ignored). A word counts as
// a whole run of letters, at the start of a piece ("2.0-rc1", "1.0 beta 2")
// or right after its digits ("2.0b1"); only the first such word counts.
struct Version
{
    enum class Stage { dev, alpha, beta, preview, releaseCandidate, release };

    QList<qint64> release;      // the components before the word (all of them without one)
    Stage stage = Stage::release;
    QList<qint64> preRelease;   // the components after the word

    friend bool operator==(const Version &, const Version &) = default;
};

// The version of a text: its components as versionComponents() reads them,
// parted at the first pre-release word.
Version parseVersion(const QString &version);

// The order of two versions: the release components first (a missing
// position counting as 0), then the stage (a release above every
// pre-release of it), then the components after the word.
std::strong_ordering compareVersions(const Version &a, const Version &b);

// True when `candidate` is a greater version than `reference`: the first
// position where the components differ decides, a missing position counting
// as 0; at equal components a pre-release ranks below the release ("2.0b1",
// "2.0-rc1" and "2.0 beta 2" are older than "2.0"). Equal versions are never
// newer.
bool isNewer(const QString &candidate, const QString &reference);
bool isNewer(const Version &candidate, const Version &reference);

// The running macOS version as "major.minor.patch" (the patch always
// written). On systems other than macOS it is the macOS version the settings
// assume (SystemVersion in platform), never the host's own version number.
QString runningSystemVersion();

} // namespace AppUpdatesEngine
