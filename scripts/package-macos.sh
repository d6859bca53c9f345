#!/usr/bin/env bash
# Makes the application a Mac user runs and passes on: builds TidoraClean.app
# (a release build, as README.md's "Building on macOS" says) for the oldest
# macOS that Homebrew's libraries on this Mac allow, copies Qt's frameworks
# and plug-ins into it for both programs (macdeployqt), mends the paths
# through which its files find each other, checks that it needs nothing
# outside itself and lacks none of its plug-ins and QML modules, signs it from
# the inside out and verifies the signature; with a Developer ID it then has
# the bundle notarized, staples the ticket to it, asks Gatekeeper's verdict
# and packs the stapled bundle into the archive to hand out.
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
# build-mac/package/TidoraClean.app, made afresh on every run, and the
# archive build-mac/package/TidoraClean-<processor>.zip. Homebrew's libraries
# are built for this Mac's processor and (at the oldest) for the macOS of
# this Mac: so is the package, and the script says which.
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
for tool in cmake ninja brew codesign ditto find otool plutil awk install_name_tool lipo; do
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
# The folders of each program's QML (the menu-bar program's lie in the main
# program's too).
app_qml=("$root/app" "$root/modules" "$root/updates" "$root/ui" "$root/system")
helper_qml=("$root/system/menubar" "$root/ui")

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

# The oldest macOS the programs run on is one setting of the build,
# CMAKE_OSX_DEPLOYMENT_TARGET: the programs are compiled for it and both
# bundles' Info.plist state it (LSMinimumSystemVersion). The project's own
# (CMakeLists.txt) is the start; Homebrew builds its libraries for the macOS
# of the Mac that installs them, and the bundle carries them, so the setting
# is raised to the newest macOS that Homebrew's Qt needs, and again, with a
# second build, to what any file of the deployed bundle needs.
qtcore="$qt/lib/QtCore.framework/QtCore"
qt_needs=
if [ -f "$qtcore" ] && records=$(macho_load_commands "$qtcore" 2>/dev/null); then
  while IFS=$'\t' read -r kind value; do
    if [ "$kind" = minos ] && is_version "$value" && { [ -z "$qt_needs" ] || version_newer "$value" "$qt_needs"; }; then
      qt_needs=$value
    fi
  done <<<"$records"
fi

# configure [TARGET]: configures the build, for the macOS TARGET or, without
# it, for the project's own oldest macOS; sets target to the one in force.
configure() {
  local setting
  setting=(-U CMAKE_OSX_DEPLOYMENT_TARGET)
  if [ -n "${1:-}" ]; then setting=("-DCMAKE_OSX_DEPLOYMENT_TARGET=$1"); fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTIDORA_BUILD_TESTS=OFF -DTIDORA_BUILD_BENCH=OFF \
    -DCMAKE_PREFIX_PATH="$qt;$openssl" "${setting[@]}"
  target=$(sed -n 's/^CMAKE_OSX_DEPLOYMENT_TARGET:[A-Z]*=//p' "$build/CMakeCache.txt")
  if ! is_version "$target"; then
    echo "$0: the build names no macOS it is made for (CMAKE_OSX_DEPLOYMENT_TARGET: '$target')" >&2
    exit 1
  fi
}

echo "== Configure"
configure
project_target=$target
if [ -n "$qt_needs" ] && version_newer "$qt_needs" "$target"; then
  echo "Homebrew's Qt on this Mac is built for macOS $qt_needs: the programs are built for it, not for macOS $project_target"
  configure "$qt_needs"
fi

raised=
while :; do
  echo "== Build (for macOS $target and later)"
  cmake --build "$build"

  # macdeployqt changes the bundle it deploys into: it works on a copy, and
  # the build's own bundle stays as the build made it.
  echo "== Copy"
  rm -rf "$package"
  mkdir -p "$package"
  ditto "$build/bin/TidoraClean.app" "$app"

  # Qt's frameworks, plug-ins and QML modules go into the main bundle, once
  # for both programs: the menu-bar program's executable is told to use them
  # too (-executable), and the QML imports come from the main program's
  # screens, which hold the menu-bar program's; each folder is scanned with
  # its subfolders.
  echo "== Deploy Qt ($macdeployqt)"
  qmldirs=()
  for folder in "${app_qml[@]}"; do qmldirs+=("-qmldir=$folder"); done
  "$macdeployqt" "$app" \
    "-executable=$helper/Contents/MacOS/TidoraCleanMenuBar" \
    "${qmldirs[@]}" \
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

  # What macdeployqt leaves looks for libraries where only this Mac has them
  # (Homebrew's folders, kept by the build and by the frameworks it copies),
  # and names Qt's frameworks to the QML plug-ins through @executable_path,
  # which for the menu-bar program leads into its own bundle, where they are
  # not: see bundle_mend.
  echo "== Mend the load paths"
  if ! bundle_mend "$app" "$helper"; then
    echo "$0: the bundle's load paths cannot be mended" >&2
    exit 1
  fi

  # On another Mac only the bundle and the system are there: every library
  # that a file of either program loads, and every folder it searches, must
  # lie in the bundle or be the system's, no file may need a newer macOS than
  # the bundle says it runs on, and what Qt loads by name (the platform
  # plug-in, the QML modules) must be there.
  echo "== Check that the bundle stands alone"
  bundle_check "$app" "$helper"
  if [ -n "${bundle_too_new[*]-}" ] && [ -z "${bundle_outside[*]-}" ] && [ -z "$raised" ] &&
    version_newer "$bundle_needs" "$target"; then
    printf '%s\n' "${bundle_too_new[@]}" | sort -u
    echo "Homebrew's libraries in the bundle need macOS $bundle_needs: built again for it"
    raised=1
    configure "$bundle_needs"
    continue
  fi
  break
done
if [ -n "${bundle_outside[*]-}" ]; then
  printf '%s\n' "${bundle_outside[@]}" | sort -u >&2
  echo "$0: the bundle needs files outside itself" >&2
  exit 1
fi
if [ -n "${bundle_too_new[*]-}" ]; then
  printf '%s\n' "${bundle_too_new[@]}" | sort -u >&2
  echo "$0: the bundle needs macOS $bundle_needs, not the macOS $target it says" >&2
  exit 1
fi
bundle_missing=()
bundle_parts_check "$app" TidoraClean "${app_qml[@]}"
bundle_parts_check "$app" TidoraCleanMenuBar "${helper_qml[@]}"
bundle_plugin_kinds_check "$app"
if [ -n "${bundle_missing[*]-}" ]; then
  printf '%s\n' "${bundle_missing[@]}" >&2
  echo "$0: the bundle lacks what the programs load at run time" >&2
  exit 1
fi

# Homebrew's libraries are built for this Mac's processor alone: so is the
# bundle.
arch_form='^[a-z0-9_]+( [a-z0-9_]+)*$'
if ! archs=$(lipo -archs "$app/Contents/MacOS/TidoraClean") || ! [[ $archs =~ $arch_form ]]; then
  echo "$0: lipo names no processor type of the program: '${archs:-}'" >&2
  exit 1
fi
kinds=
for arch in $archs; do
  case $arch in
    arm64) kind="Apple silicon (arm64)" ;;
    x86_64) kind="Intel (x86_64)" ;;
    *) kind=$arch ;;
  esac
  kinds=${kinds:+$kinds and }$kind
done
if version_newer "$target" "$project_target"; then
  runs_on="macOS $target and later (Homebrew's libraries on this Mac need it; for macOS $project_target, see README.md), on Macs with $kinds processors only"
else
  runs_on="macOS $target and later, on Macs with $kinds processors only"
fi
echo "The bundle runs on $runs_on."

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
  echo "It runs on $runs_on."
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

# notary_log: the service's log of the submission that notarytool's answer
# names (its id, a UUID), on the standard error; nothing without one.
notary_log() {
  local submission
  submission=$(plist_value "$work/submission.plist" id 2>/dev/null) || return 0
  [[ $submission =~ ^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$ ]] || return 0
  echo "The notary service's log of submission $submission:" >&2
  xcrun notarytool log "$submission" --keychain-profile "$profile" >&2 || true
}
if ! xcrun notarytool submit "$work/TidoraClean.zip" --keychain-profile "$profile" \
    --wait --output-format plist >"$work/submission.plist"; then
  cat "$work/submission.plist" >&2
  notary_log
  echo "$0: the submission to the notary service failed" >&2
  exit 1
fi
status=$(plist_value "$work/submission.plist" status 2>/dev/null) || status=
if [ "$status" != "Accepted" ]; then
  echo "$0: the notary service did not accept the bundle (status: ${status:-none})" >&2
  notary_log
  exit 1
fi
xcrun stapler staple "$app"

echo "== Gatekeeper"
if ! spctl --assess --type execute --verbose=2 "$app"; then
  echo "$0: Gatekeeper refuses the notarized bundle" >&2
  exit 1
fi

# What is handed out: an archive of the stapled bundle. ditto keeps the
# frameworks' links and the signature as they are; zip -r does not.
echo "== Archive"
archive="$package/TidoraClean-${archs// /-}.zip"
ditto -c -k --keepParent "$app" "$archive"
echo "Signed, notarized and accepted by Gatekeeper: $app"
echo "To hand out: $archive"
echo "It runs on $runs_on."
