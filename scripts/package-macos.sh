#!/usr/bin/env bash
# Makes the application a Mac user runs and passes on: builds TidoraClean.app
# (a release build, as README.md's "Building on macOS" says), copies Qt's
# frameworks and plug-ins into it for both programs (macdeployqt), checks that
# it needs nothing outside itself, signs it from the inside out and verifies
# the signature; with a Developer ID it then has the bundle notarized, staples
# the ticket to it and asks Gatekeeper's verdict.
#
#   scripts/package-macos.sh IDENTITY
#
# IDENTITY: the signing identity as `security find-identity -v -p codesigning`
# lists it ("Developer ID Application: Name (TEAMID)"), or - to sign ad hoc
# (to try the bundle on this Mac; Gatekeeper refuses it on any other).
# TIDORA_NOTARY_PROFILE: the keychain profile holding the notary service's
# credentials (made once with `xcrun notarytool store-credentials NAME`).
# With a Developer ID but without it, the bundle is signed, not notarized,
# and other Macs refuse it.
#
# Needs macOS 13 or later, the command-line developer tools and Homebrew's
# cmake ninja pkg-config qt libplist openssl@3 libarchive. The build lies in
# build-mac/ as the README's steps make it; the signed bundle is
# build-mac/package/TidoraClean.app, made afresh on every run.
set -euo pipefail

usage() {
  echo "usage: $0 IDENTITY   (a code-signing identity, or - to sign ad hoc)" >&2
  exit 2
}
[ $# -eq 1 ] || usage
[ -n "$1" ] || usage
identity=$1

if [ "$(uname -s)" != "Darwin" ]; then
  echo "$0: this script runs on macOS" >&2
  exit 1
fi
for tool in cmake ninja brew codesign ditto find otool plutil awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool not found (see README.md, Building on macOS)" >&2
    exit 1
  fi
done

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/macos-bundle.sh
. "$root/scripts/lib/macos-bundle.sh"
build="$root/build-mac"
package="$build/package"
app="$package/TidoraClean.app"
helper="$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app"
entitlements="$root/app/macos/TidoraClean.entitlements"
profile=${TIDORA_NOTARY_PROFILE:-}

# Homebrew's Qt: one formula, qt, until late 2025; since then one formula per
# module (macdeployqt is qtbase's), all of which qt installs and links into
# its own prefix too. With only the module formulae installed, Qt lies in
# Homebrew's own prefix.
qt=$(brew --prefix qt)
[ -d "$qt/lib/cmake/Qt6" ] || qt=$(brew --prefix)
openssl=$(brew --prefix openssl@3)
candidates=("$qt/bin/macdeployqt")
if qtbase=$(brew --prefix qtbase 2>/dev/null); then candidates+=("$qtbase/bin/macdeployqt"); fi
if onpath=$(command -v macdeployqt); then candidates+=("$onpath"); fi
macdeployqt=
for candidate in "${candidates[@]}"; do
  if [ -x "$candidate" ]; then
    macdeployqt=$candidate
    break
  fi
done
if [ -z "$macdeployqt" ]; then
  echo "$0: macdeployqt not found in $qt/bin, qtbase's bin or PATH (brew install qt)" >&2
  exit 1
fi

echo "== Build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTIDORA_BUILD_TESTS=OFF -DTIDORA_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$qt;$openssl"
cmake --build "$build"

# macdeployqt changes the bundle it deploys into: it works on a copy, and
# the build's own bundle stays as the build made it.
echo "== Copy"
rm -rf "$package"
mkdir -p "$package"
ditto "$build/bin/TidoraClean.app" "$app"

# Qt's frameworks, plug-ins and QML modules go into the main bundle, once for
# both programs: the menu-bar program's executable is told to use them too
# (-executable), and the QML imports come from the main program's screens
# (app, modules, updates, ui, system) and the menu-bar program's
# (system/menubar, ui); each folder is scanned with its subfolders.
echo "== Deploy Qt ($macdeployqt)"
"$macdeployqt" "$app" \
  "-executable=$helper/Contents/MacOS/TidoraCleanMenuBar" \
  "-qmldir=$root/app" \
  "-qmldir=$root/modules" \
  "-qmldir=$root/updates" \
  "-qmldir=$root/ui" \
  "-qmldir=$root/system" \
  -verbose=1

# The menu-bar program is a bundle of its own: its Qt reads this file and
# finds the plug-ins and QML modules in the main bundle (a relative Prefix
# counts from the bundle's Contents folder: four levels up is the main
# bundle's Contents).
mkdir -p "$helper/Contents/Resources"
cat > "$helper/Contents/Resources/qt.conf" <<'EOF'
[Paths]
Prefix = ../../../..
Plugins = PlugIns
QmlImports = Resources/qml
EOF

# On another Mac only the bundle and the system are there: every library
# that a file of either program loads, and every folder it searches, must
# lie in the bundle or be the system's, and no file may need a newer macOS
# than the bundle says it runs on. Homebrew builds its libraries for the
# macOS of the Mac that installs them (Qt for that macOS, 14 at most).
echo "== Check that the bundle stands alone"
bundle_check "$app" "$helper"
if [ -n "${bundle_outside[*]-}" ]; then
  printf '%s\n' "${bundle_outside[@]}" | sort -u >&2
  echo "$0: the bundle needs files outside itself" >&2
  exit 1
fi
if [ -n "${bundle_too_new[*]-}" ]; then
  printf '%s\n' "${bundle_too_new[@]}" | sort -u >&2
  if [ "$identity" != "-" ]; then
    echo "$0: the bundle needs macOS $bundle_needs, not the macOS it says; build it on a Mac with that macOS (see README.md)" >&2
    exit 1
  fi
  echo "$0: warning: this bundle needs macOS $bundle_needs (Homebrew builds for this Mac's macOS): it is not fit to pass on" >&2
fi

# Inside out: the libraries and plug-ins, the frameworks, the menu-bar
# program, and last the main bundle with its entitlements (Apple events to
# System Events and the Finder). A Developer ID signs with the hardened
# runtime and a secure timestamp, as notarization requires. Ad hoc signs
# without the hardened runtime: its library validation loads only code of
# the program's own team or Apple's, a signature made ad hoc has no team,
# and the program could not load its own Qt.
echo "== Sign"
if [ "$identity" = "-" ]; then
  sign=(codesign --force --sign - --timestamp=none)
else
  sign=(codesign --force --options runtime --timestamp --sign "$identity")
fi
for folder in "$app/Contents/Frameworks" "$app/Contents/PlugIns"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' library; do
    "${sign[@]}" "$library"
  done < <(find "$folder" -type f -name '*.dylib' -print0)
done
if [ -d "$app/Contents/Frameworks" ]; then
  while IFS= read -r -d '' framework; do
    "${sign[@]}" "$framework"
  done < <(find "$app/Contents/Frameworks" -maxdepth 1 -type d -name '*.framework' -print0)
fi
"${sign[@]}" "$helper"
"${sign[@]}" --entitlements "$entitlements" "$app"

echo "== Verify"
codesign --verify --strict --verbose=2 "$helper"
codesign --verify --strict --deep --verbose=2 "$app"

if [ "$identity" = "-" ]; then
  echo "Signed ad hoc and verified: $app"
  echo "For this Mac only: Gatekeeper refuses a bundle signed ad hoc on any other Mac."
  exit 0
fi
if [ -z "$profile" ]; then
  echo "Signed, NOT notarized: $app"
  echo "Gatekeeper on other Macs refuses it until it is notarized: set TIDORA_NOTARY_PROFILE to a notarytool keychain profile (README.md) and run again."
  exit 0
fi

# The notary service takes a zip of the bundle; the ticket it issues is
# stapled to the bundle itself, so that Gatekeeper finds it offline. The
# service's verdict is the "status" of notarytool's answer (notarytool ends
# well with "Invalid" too); Gatekeeper's, spctl's exit status.
echo "== Notarize"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ditto -c -k --keepParent "$app" "$work/TidoraClean.zip"
if ! xcrun notarytool submit "$work/TidoraClean.zip" --keychain-profile "$profile" \
    --wait --output-format plist >"$work/submission.plist"; then
  cat "$work/submission.plist" >&2
  echo "$0: the submission to the notary service failed" >&2
  exit 1
fi
status=$(plist_value "$work/submission.plist" status 2>/dev/null) || status=
if [ "$status" != "Accepted" ]; then
  echo "$0: the notary service did not accept the bundle (status: ${status:-none}); its log:" >&2
  if submission=$(plist_value "$work/submission.plist" id 2>/dev/null); then
    xcrun notarytool log "$submission" --keychain-profile "$profile" >&2 || true
  fi
  exit 1
fi
xcrun stapler staple "$app"

echo "== Gatekeeper"
if ! spctl --assess --type execute --verbose=2 "$app"; then
  echo "$0: Gatekeeper refuses the notarized bundle" >&2
  exit 1
fi
echo "Signed, notarized and accepted by Gatekeeper: $app"
