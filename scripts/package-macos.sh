#!/usr/bin/env bash
# Makes the application a Mac user runs and passes on: builds TidoraClean.app
# (a release build, as README.md's "Building on macOS" says), copies Qt's
# frameworks and plug-ins into it for both programs (macdeployqt), signs it
# from the inside out with the hardened runtime and verifies the signature.
#
#   scripts/package-macos.sh IDENTITY
#
# IDENTITY: the signing identity as `security find-identity -v -p codesigning`
# lists it ("Developer ID Application: Name (TEAMID)"), or - to sign ad hoc
# (to try the bundle on this Mac; Gatekeeper refuses it on any other).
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
for tool in cmake ninja brew codesign ditto find; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool not found (see README.md, Building on macOS)" >&2
    exit 1
  fi
done

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-mac"
package="$build/package"
app="$package/TidoraClean.app"
helper="$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app"
entitlements="$root/app/macos/TidoraClean.entitlements"
qt=$(brew --prefix qt)
openssl=$(brew --prefix openssl@3)
macdeployqt="$qt/bin/macdeployqt"
if [ ! -x "$macdeployqt" ]; then
  echo "$0: $macdeployqt not found (brew install qt)" >&2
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
echo "== Deploy Qt"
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

# Inside out, every piece with the hardened runtime: the libraries and
# plug-ins, the frameworks, the menu-bar program, and last the main bundle
# with its entitlements (Apple events to System Events and the Finder).
echo "== Sign"
sign=(codesign --force --options runtime --sign "$identity")
if [ "$identity" = "-" ]; then
  sign+=(--timestamp=none)
else
  sign+=(--timestamp)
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
if [ "$identity" != "-" ]; then
  # Gatekeeper's verdict: a Developer ID bundle passes once it is notarized
  # (xcrun notarytool submit, then xcrun stapler staple).
  if ! spctl --assess --type execute --verbose=2 "$app"; then
    echo "$0: Gatekeeper does not accept the bundle yet; notarize it before passing it on" >&2
  fi
fi
echo "Signed and verified: $app"
