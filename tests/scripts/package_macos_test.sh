#!/usr/bin/env bash
# Tests of scripts/package-macos.sh on Linux: the macOS tools it runs are
# fakes that replay their output (macos-fixtures.sh).
#   package_macos_test.sh REPOSITORY
# First the mending of a bundle as macdeployqt leaves it, the check that the
# bundle stands alone on planted faults, and the check of what the programs
# load by name; then the whole script with each of Homebrew's layouts, on a
# Mac whose Homebrew builds for a newer macOS, signing ad hoc and with a
# Developer ID, with and without notarization.
set -euo pipefail
export LC_ALL=C
repo=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/macos-fixtures.sh
. "$here/macos-fixtures.sh"
# shellcheck source=scripts/lib/macos-bundle.sh
. "$repo/scripts/lib/macos-bundle.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# plant FILE OLD NEW: FILE with the text OLD (which must be there) replaced
# by NEW. (Byte by byte: LC_ALL=C.)
plant() {
  local content
  content=$(cat "$1"; echo .)
  content=${content%.}
  case $content in
    *"$2"*) ;;
    *) echo "plant: '$2' is not in $1" >&2; exit 2 ;;
  esac
  printf '%s' "${content//"$2"/"$3"}" >"$1"
}

fakes=$work/bin
fake_tools "$fakes" "$work/macdeployqt"
export FAKE_LOG=$work/fake.log
export PATH="$fakes:$PATH"
deployed=$work/deployed/TidoraClean.app
deployed_bundle "$deployed"
app_name=TidoraClean.app
helper_name=$app_name/Contents/Library/LoginItems/TidoraCleanMenuBar.app
helper_exe=Contents/Library/LoginItems/TidoraCleanMenuBar.app/Contents/MacOS/TidoraCleanMenuBar
qtcore=Contents/Frameworks/QtCore.framework/Versions/A/QtCore
quick=Contents/PlugIns/quick

# listing_of LIST...: the lines of the lists, sorted, each once, none empty.
listing_of() { printf '%s\n' "$@" | sed '/^$/d' | sort -u; }
# expect_lines NAME EXPECTED ACTUAL: fails NAME where the two listings differ.
expect_lines() {
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "  expected:"
    printf '%s\n' "$2" | sed 's/^/    /'
    echo "  found:"
    printf '%s\n' "$3" | sed 's/^/    /'
  fi
}
# checked APP: sets found to what bundle_check finds in APP, each line
# "outside: …" or "too new: …".
checked() {
  bundle_check "$1" "$1/Contents/Library/LoginItems/TidoraCleanMenuBar.app"
  found=$(listing_of ${bundle_outside[@]+"${bundle_outside[@]/#/outside: }"} \
    ${bundle_too_new[@]+"${bundle_too_new[@]/#/too new: }"})
}

# ---- What macdeployqt leaves, mended ----------------------------------------

# As macdeployqt leaves it, the bundle looks for libraries in Homebrew's
# folders, and the menu-bar program finds no Qt for its QML plug-ins.
outside_lib=$work/deployed/lib
checked "$deployed"
expect_lines "a bundle as macdeployqt leaves it needs Homebrew" "$(listing_of \
  "outside: $app_name/Contents/MacOS/TidoraClean: searches /opt/homebrew/lib (LC_RPATH), outside the bundle" \
  "outside: $helper_name/Contents/MacOS/TidoraCleanMenuBar: searches /opt/homebrew/lib (LC_RPATH), outside the bundle" \
  "outside: $app_name/Contents/Frameworks/QtGui.framework/Versions/A/QtGui: searches /opt/homebrew/lib (LC_RPATH), outside the bundle" \
  "outside: $app_name/Contents/PlugIns/platforms/libqcocoa.dylib: searches @loader_path/../../../../lib (LC_RPATH), which leads to $outside_lib, outside the bundle" \
  "outside: $app_name/$quick/libqtquick2plugin.dylib: searches @loader_path/../../../../lib (LC_RPATH), which leads to $outside_lib, outside the bundle" \
  "outside: $app_name/$quick/libqtquick2plugin.dylib: loads @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/$quick/libqtquick2plugin.dylib: loads @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/$quick/libqquicklayoutsplugin.dylib: loads @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraCleanMenuBar)")" \
  "$found"

# Mended, it stands alone: the rpaths out of the bundle go, and the QML
# plug-ins name Qt through @loader_path.
good=$work/good/TidoraClean.app
mkdir -p "${good%/*}"
cp -a "$deployed" "$good"
: >"$FAKE_LOG"
if ! bundle_mend "$good" "$good/Contents/Library/LoginItems/TidoraCleanMenuBar.app" >"$work/mend.out" 2>&1; then
  fail "bundle_mend fails on the deployed bundle: $(cat "$work/mend.out")"
fi
expect_lines "what bundle_mend changes" "$(listing_of \
  "install_name_tool -delete_rpath /opt/homebrew/lib $good/Contents/MacOS/TidoraClean" \
  "install_name_tool -delete_rpath /opt/homebrew/lib $good/$helper_exe" \
  "install_name_tool -delete_rpath /opt/homebrew/lib $good/Contents/Frameworks/QtGui.framework/Versions/A/QtGui" \
  "install_name_tool -delete_rpath @loader_path/../../../../lib $good/Contents/PlugIns/platforms/libqcocoa.dylib" \
  "install_name_tool -change @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick @loader_path/../../Frameworks/QtQuick.framework/Versions/A/QtQuick -change @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore @loader_path/../../Frameworks/QtCore.framework/Versions/A/QtCore -delete_rpath @loader_path/../../../../lib $good/$quick/libqtquick2plugin.dylib" \
  "install_name_tool -rpath @executable_path/../Frameworks @loader_path/../../Frameworks $good/$quick/libqtquickcontrols2plugin.dylib" \
  "install_name_tool -change @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick @loader_path/../../Frameworks/QtQuick.framework/Versions/A/QtQuick $good/$quick/libqquicklayoutsplugin.dylib")" \
  "$(sort -u "$FAKE_LOG")"
checked "$good"
expect_lines "the mended bundle stands alone" "" "$found"
[ "$bundle_needs" = 13.0 ] || fail "the good bundle needs macOS 13.0, not '$bundle_needs'"
: >"$FAKE_LOG"
bundle_mend "$good" "$good/Contents/Library/LoginItems/TidoraCleanMenuBar.app" >/dev/null 2>&1 ||
  fail "bundle_mend fails on a mended bundle"
[ ! -s "$FAKE_LOG" ] || fail "bundle_mend changes a mended bundle: $(cat "$FAKE_LOG")"

# mend_case NAME FILE OLD NEW EXPECTED...: bundle_mend on a copy of the
# deployed bundle with OLD replaced by NEW in FILE leaves FILE with exactly
# the names and rpaths EXPECTED ("load <name>", "rpath <path>"), or, with
# EXPECTED "fails: TEXT", fails saying TEXT.
mend_case() {
  local name=$1 file=$2 old=$3 new=$4 copy actual
  shift 4
  case_number=$((case_number + 1))
  copy=$work/cases/$case_number/TidoraClean.app
  mkdir -p "${copy%/*}"
  cp -a "$deployed" "$copy"
  plant "$copy/$file" "$old" "$new"
  if ! actual=$(bundle_mend "$copy" "$copy/Contents/Library/LoginItems/TidoraCleanMenuBar.app" 2>&1 >/dev/null); then
    case "$*" in
      "fails: "*) case $actual in *"${1#fails: }"*) return 0 ;; esac ;;
    esac
    fail "$name: bundle_mend fails: $actual"
    return 0
  fi
  actual=$(macho_load_commands "$copy/$file" | sed -n 's/^\(load\|weak\|rpath\)\t/\1 /p' | sort -u)
  expect_lines "$name" "$(listing_of "$@")" "$actual"
}
case_number=0

# A load command more, after the line LINE of a listing.
rpath_after() { printf '%s\nLoad command 99\n          cmd LC_RPATH\n      cmdsize 32\n         path %s (offset 12)' "$1" "$2"; }
hb_rpath="         path /opt/homebrew/lib (offset 12)"
exe_rpath="         path @executable_path/../Frameworks (offset 12)"
out_rpath="         path @loader_path/../../../../lib (offset 12)"
cocoa=Contents/PlugIns/platforms/libqcocoa.dylib

mend_case "an rpath through @executable_path beside its @loader_path form goes" \
  "$quick/libqtquickcontrols2plugin.dylib" "$exe_rpath" "$(rpath_after "$exe_rpath" @loader_path/../../Frameworks)" \
  "load @rpath/QtQuick.framework/Versions/A/QtQuick" "load @rpath/QtCore.framework/Versions/A/QtCore" \
  "rpath @loader_path/../../Frameworks"
mend_case "an rpath out of the bundle named twice goes, and a relative one; the program's own @executable_path stays" \
  Contents/MacOS/TidoraClean "$hb_rpath" \
  "$(rpath_after "$(rpath_after "$(rpath_after "$hb_rpath" /opt/homebrew/lib)" lib)" @executable_path/../Frameworks)" \
  "load @loader_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
  "load @loader_path/../Frameworks/QtGui.framework/Versions/A/QtGui" \
  "load @loader_path/../Frameworks/QtCore.framework/Versions/A/QtCore" \
  "load /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
  "load /usr/lib/libc++.1.dylib" "load /usr/lib/libSystem.B.dylib" \
  "rpath @executable_path/../Frameworks"
mend_case "a name through @executable_path out of the bundle stays, for the check to report" \
  "$quick/libqquicklayoutsplugin.dylib" "name /usr/lib/libSystem.B.dylib" "name @executable_path/../../../lib/libz.dylib" \
  "load @loader_path/../../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
  "load @executable_path/../../../lib/libz.dylib"
mend_case "an rpath out of the bundle in one architecture of two cannot be deleted" \
  "$cocoa" "$out_rpath"$'\n'"$deployed/$cocoa (architecture arm64):" \
  "         path @loader_path/../../Frameworks (offset 12)"$'\n'"$deployed/$cocoa (architecture arm64):" \
  "fails: $app_name/$cocoa: install_name_tool fails: error: install_name_tool: no LC_RPATH load command with path: @loader_path/../../../../lib"

# ---- The bundle stands alone ------------------------------------------------

# check_case NAME FILE OLD NEW EXPECTED...: bundle_check on a copy of the
# good bundle with OLD replaced by NEW in FILE (relative to the bundle; no
# FILE: the good bundle itself), and the function $prepare run if set, lists
# exactly the EXPECTED lines, each "outside: <line>" or "too new: <line>";
# $case_app is the copy.
check_case() {
  local name=$1 file=$2 old=$3 new=$4
  shift 4
  case_number=$((case_number + 1))
  case_app=$work/cases/$case_number/TidoraClean.app
  mkdir -p "${case_app%/*}"
  cp -a "$good" "$case_app"
  if [ -n "$file" ]; then plant "$case_app/$file" "$old" "$new"; fi
  if [ -n "${prepare:-}" ]; then "$prepare"; fi
  checked "$case_app"
  expect_lines "$name" "$(listing_of "$@")" "$found"
}

check_case "the menu-bar program naming the frameworks one folder short" \
  "$helper_exe" "@loader_path/../../../../../Frameworks/QtCore" "@loader_path/../../../../Frameworks/QtCore" \
  "outside: $helper_name/Contents/MacOS/TidoraCleanMenuBar: loads @loader_path/../../../../Frameworks/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle"

check_case "a QML plug-in's rpath one folder short of the frameworks" \
  "$quick/libqtquickcontrols2plugin.dylib" "path @loader_path/../../Frameworks" "path @loader_path/../Frameworks" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraClean)" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraClean)" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/$quick/libqtquickcontrols2plugin.dylib: loads @rpath/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraCleanMenuBar)"

check_case "a plug-in still naming Homebrew's Qt (both architectures)" \
  "$cocoa" "@loader_path/../../Frameworks/QtGui.framework" "/opt/homebrew/opt/qtbase/lib/QtGui.framework" \
  "outside: $app_name/$cocoa: loads /opt/homebrew/opt/qtbase/lib/QtGui.framework/Versions/A/QtGui, outside the bundle"
leaking=$case_app

check_case "an rpath into Homebrew" \
  "$qtcore" "path @loader_path/../../../ (offset" "path /opt/homebrew/lib (offset" \
  "outside: $app_name/$qtcore: searches /opt/homebrew/lib (LC_RPATH), outside the bundle"

here_app=$work/cases/$((case_number + 1))/TidoraClean.app
check_case "a library named by the build Mac's own path to the bundle" \
  Contents/MacOS/TidoraClean "name @loader_path/../Frameworks/QtCore.framework" "name $here_app/Contents/Frameworks/QtCore.framework" \
  "outside: $app_name/Contents/MacOS/TidoraClean: loads $here_app/$qtcore, by this Mac's absolute path to the bundle"

mkdir -p "$work/outside"
: >"$work/outside/libicudata.78.dylib"
check_case "an @loader_path that climbs out of the bundle to a file that is there" \
  Contents/Frameworks/libicuuc.78.dylib "@loader_path/libicudata" "@loader_path/../../../../../outside/libicudata" \
  "outside: $app_name/Contents/Frameworks/libicuuc.78.dylib: loads @loader_path/../../../../../outside/libicudata.78.dylib, found at $work/outside/libicudata.78.dylib, outside the bundle"

check_case "@executable_path in a framework both programs load" \
  Contents/Frameworks/QtGui.framework/Versions/A/QtGui "name @loader_path/../../../QtCore.framework" "name @executable_path/../Frameworks/QtCore.framework" \
  "outside: $app_name/Contents/Frameworks/QtGui.framework/Versions/A/QtGui: loads @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraCleanMenuBar)"

check_case "a framework built for a newer macOS" \
  "$qtcore" "minos 13.0" "minos 14.0" \
  "too new: $app_name/$qtcore: needs macOS 14.0, the bundle says 13.0"
too_new=$case_app
[ "$bundle_needs" = 14.0 ] || fail "the bundle with a framework for macOS 14 needs 14.0, not '$bundle_needs'"

check_case "a library naming a newer macOS by the older load command" \
  Contents/Frameworks/libicudata.78.dylib "version 13.0" "version 13.3" \
  "too new: $app_name/Contents/Frameworks/libicudata.78.dylib: needs macOS 13.3, the bundle says 13.0"

check_case "one architecture of a universal plug-in built for a newer macOS" \
  "$cocoa" $'platform macos\n    minos 13.0' $'platform macos\n    minos 15.0' \
  "too new: $app_name/$cocoa: needs macOS 15.0, the bundle says 13.0"

check_case "the menu-bar program built for a newer macOS than its own bundle says" \
  "$helper_exe" "minos 13.0" "minos 13.3" \
  "too new: $helper_name/Contents/MacOS/TidoraCleanMenuBar: needs macOS 13.3, the bundle says 13.0"

check_case "a listing that names a field twice is not read" \
  Contents/Frameworks/QtQuick.framework/Versions/A/QtQuick \
  "path @loader_path/../../../ (offset 12)" $'path @loader_path/../../../ (offset 12)\n         path /opt/homebrew/lib (offset 12)' \
  "outside: $app_name/Contents/Frameworks/QtQuick.framework/Versions/A/QtQuick: otool -l: load command 6 (LC_RPATH) gives its path 2 times"

# Links made by macdeployqt's copy as they would be if the build's bundle
# linked to Homebrew's frameworks: one through an absolute path, one
# through a relative one that climbs out.
absolute_link() { ln -sfn "$work/outside" "$case_app/Contents/Frameworks/QtGui.framework/Versions/Current"; }
climbing_link() { ln -sfn ../../../../../outside/QtQuick "$case_app/Contents/Frameworks/QtQuick.framework/QtQuick"; }
prepare=absolute_link check_case "a framework's link by an absolute path" "" "" "" \
  "outside: $app_name/Contents/Frameworks/QtGui.framework/Versions/Current: a link to $work/outside, by an absolute path"
prepare=climbing_link check_case "a framework's link that climbs out of the bundle" "" "" "" \
  "outside: $app_name/Contents/Frameworks/QtQuick.framework/QtQuick: a link to ../../../../../outside/QtQuick, outside the bundle"

check_case "a load command without its cmd line is not read" \
  Contents/Frameworks/libicudata.78.dylib "      cmd LC_VERSION_MIN_MACOSX" "      cmdsize 16" \
  "outside: $app_name/Contents/Frameworks/libicudata.78.dylib: otool -l: load command 2 has no cmd line"

# ---- What the programs load by name -----------------------------------------

qml=$work/qml
qml_sources "$qml"
app_qml=("$qml/app" "$qml/modules" "$qml/updates" "$qml/ui" "$qml/system")
helper_qml=("$qml/system/menubar" "$qml/ui")
# parts_case NAME PREPARE EXPECTED...: bundle_parts_check for both programs
# on a copy of the good bundle, after the function PREPARE (on $case_app),
# lists exactly the EXPECTED lines.
parts_case() {
  local name=$1 prepare=$2
  shift 2
  case_number=$((case_number + 1))
  case_app=$work/cases/$case_number/TidoraClean.app
  mkdir -p "${case_app%/*}"
  cp -a "$good" "$case_app"
  if [ -n "$prepare" ]; then "$prepare"; fi
  bundle_missing=()
  bundle_parts_check "$case_app" TidoraClean "${app_qml[@]}"
  bundle_parts_check "$case_app" TidoraCleanMenuBar "${helper_qml[@]}"
  bundle_plugin_kinds_check "$case_app"
  expect_lines "$name" "$(listing_of "$@")" "$(listing_of ${bundle_missing[@]+"${bundle_missing[@]}"})"
}
no_platform() { rm "$case_app/$cocoa"; }
no_layouts() { rm -r "$case_app/Contents/Resources/qml/QtQuick/Layouts"; }
no_controls_plugin() { rm "$case_app/$quick/libqtquickcontrols2plugin.dylib"; }
parts_case "the programs find their plug-ins and QML modules" ""
parts_case "no platform plug-in" no_platform \
  "TidoraClean: no platform plug-in (Contents/PlugIns/platforms/libqcocoa.dylib): it cannot start" \
  "TidoraCleanMenuBar: no platform plug-in (Contents/PlugIns/platforms/libqcocoa.dylib): it cannot start"
no_platform=$case_app
parts_case "a QML module the menu-bar program imports is missing" no_layouts \
  "TidoraClean: imports the QML module QtQuick.Layouts, which is not in the bundle (Contents/Resources/qml/QtQuick/Layouts)" \
  "TidoraCleanMenuBar: imports the QML module QtQuick.Layouts, which is not in the bundle (Contents/Resources/qml/QtQuick/Layouts)"
parts_case "a QML module's plug-in is missing" no_controls_plugin \
  "TidoraClean: the QML module QtQuick.Controls has no plug-in Contents/Resources/qml/QtQuick/Controls/libqtquickcontrols2plugin.dylib"
# Plug-ins that Qt looks for by folder, for the frameworks that need them.
with_network() { mkdir -p "$case_app/Contents/Frameworks/QtNetwork.framework/Versions/A"; }
with_network_and_tls() {
  with_network
  macho "$case_app/Contents/PlugIns/tls/libqsecuretransportbackend.dylib" </dev/null
}
with_multimedia_and_a_stray_file() {
  mkdir -p "$case_app/Contents/Frameworks/QtMultimedia.framework" "$case_app/Contents/PlugIns/multimedia"
  echo "not a library" >"$case_app/Contents/PlugIns/multimedia/libdarwinmediaplugin.dylib"
}
parts_case "QtNetwork with its TLS plug-in" with_network_and_tls
parts_case "QtNetwork without a TLS plug-in" with_network \
  "QtNetwork.framework is in the bundle and no plug-in of Contents/PlugIns/tls: no https request reaches a server (the update check, the downloads)"
parts_case "QtMultimedia with no sound plug-in but a file that is none" with_multimedia_and_a_stray_file \
  "QtMultimedia.framework is in the bundle and no plug-in of Contents/PlugIns/multimedia: the sound effects stay silent"

# ---- The whole script -------------------------------------------------------

# The script runs from a copy of the files it reads.
copy=$work/repository
mkdir -p "$copy/scripts/lib" "$copy/app/macos"
cp "$repo/scripts/package-macos.sh" "$copy/scripts/"
cp "$repo/scripts/lib/macos-bundle.sh" "$copy/scripts/lib/"
cp "$repo/app/macos/TidoraClean.entitlements" "$copy/app/macos/"
qml_sources "$copy"
package=$copy/build-mac/package
app=$package/TidoraClean.app

# Homebrew's layouts: the one formula qt (until late 2025); one formula per
# module, which qt installs and links into its own prefix; the module
# formulae alone; macdeployqt on PATH only; no macdeployqt at all.
one=$work/brew-one
mkdir -p "$one/opt/qt/lib/cmake/Qt6" "$one/opt/qt/bin"
cp "$work/macdeployqt" "$one/opt/qt/bin/"
split=$work/brew-split
mkdir -p "$split/lib/cmake/Qt6" "$split/opt/qtbase/bin" "$split/bin" "$split/opt/qt/lib/cmake" "$split/opt/qt/bin"
cp "$work/macdeployqt" "$split/opt/qtbase/bin/"
ln -s ../opt/qtbase/bin/macdeployqt "$split/bin/macdeployqt"
ln -s ../../../../lib/cmake/Qt6 "$split/opt/qt/lib/cmake/Qt6"
ln -s ../../../bin/macdeployqt "$split/opt/qt/bin/macdeployqt"
modules=$work/brew-modules
mkdir -p "$modules/lib/cmake/Qt6" "$modules/opt/qtbase/bin"
cp "$work/macdeployqt" "$modules/opt/qtbase/bin/"
onpath=$work/brew-onpath
mkdir -p "$onpath/opt/qt/lib/cmake/Qt6" "$work/elsewhere"
cp "$work/macdeployqt" "$work/elsewhere/"
none=$work/brew-none
mkdir -p "$none/opt/qt/lib/cmake/Qt6"
# A Mac whose Homebrew built Qt for macOS 15.
sequoia=$work/brew-sequoia
cp -a "$one" "$sequoia"
listing text_segment "dylib LC_ID_DYLIB /opt/homebrew/opt/qtbase/lib/QtCore.framework/Versions/A/QtCore" \
  "build_version 1 15.0" "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" |
  macho "$sequoia/opt/qt/lib/QtCore.framework/Versions/A/QtCore"
ln -s Versions/A/QtCore "$sequoia/opt/qt/lib/QtCore.framework/QtCore"

identity="Developer ID Application: Korvel (TEAM123456)"

# run NAME IDENTITY [VARIABLE=value...]: runs the script with the fakes;
# its output in $work/NAME.out, the tools' calls in $work/NAME.log, its exit
# status in $status.
run() {
  local name=$1 identity=$2
  shift 2
  rm -rf "$copy/build-mac"
  : >"$work/$name.log"
  status=0
  env PATH="$fakes:/usr/local/bin:/usr/bin:/bin" FAKE_LOG="$work/$name.log" FAKE_BREW="$one" \
    FAKE_LAYOUT=one FAKE_DEPLOYED="$deployed" FAKE_NOTARY_STATUS=Accepted FAKE_SPCTL=accept \
    TIDORA_NOTARY_PROFILE= "$@" bash "$copy/scripts/package-macos.sh" "$identity" \
    >"$work/$name.out" 2>&1 || status=$?
}
expect_status() { # NAME STATUS
  if [ "$status" -ne "$2" ]; then
    fail "$1: exit status $status, not $2"
    sed 's/^/    /' "$work/$1.out"
  fi
}
expect_output() { # NAME TEXT
  grep -qF -- "$2" "$work/$1.out" || fail "$1: the output does not say: $2"
}
expect_no_output() { # NAME TEXT
  if grep -qF -- "$2" "$work/$1.out"; then fail "$1: the output says: $2"; fi
}
expect_call() { # NAME TEXT: a call of a tool holds TEXT
  grep -qF -- "$2" "$work/$1.log" || fail "$1: no call with: $2"
}
expect_no_call() { # NAME TEXT
  if grep -qF -- "$2" "$work/$1.log"; then fail "$1: a call with: $2"; fi
}

# line_of NAME TEXT: the number of the first call in $work/NAME.log that
# holds TEXT (0: none).
line_of() { grep -nF -- "$2" "$work/$1.log" | head -n 1 | cut -d: -f1 | grep . || echo 0; }
archive=$package/TidoraClean-arm64.zip

run adhoc -
expect_status adhoc 0
expect_output adhoc "Signed ad hoc and verified: $app"
expect_output adhoc "== Deploy Qt ($one/opt/qt/bin/macdeployqt)"
expect_call adhoc "-DCMAKE_PREFIX_PATH=$one/opt/qt;$one/opt/openssl@3 -U CMAKE_OSX_DEPLOYMENT_TARGET"
expect_call adhoc "macdeployqt $app -executable=$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app/Contents/MacOS/TidoraCleanMenuBar -qmldir=$copy/app -qmldir=$copy/modules -qmldir=$copy/updates -qmldir=$copy/ui -qmldir=$copy/system"
expect_call adhoc "install_name_tool -delete_rpath /opt/homebrew/lib $app/Contents/MacOS/TidoraClean"
expect_call adhoc "install_name_tool -rpath @executable_path/../Frameworks @loader_path/../../Frameworks $app/$quick/libqtquickcontrols2plugin.dylib"
if [ "$(line_of adhoc install_name_tool)" -lt "$(line_of adhoc macdeployqt)" ] ||
  [ "$(line_of adhoc install_name_tool)" -gt "$(line_of adhoc codesign)" ]; then
  fail "adhoc: the load paths not mended between deploying and signing"
fi
expect_call adhoc "codesign --force --sign - --timestamp=none $app/Contents/Frameworks/libicuuc.78.dylib"
expect_call adhoc "codesign --force --sign - --timestamp=none $app/Contents/Frameworks/QtCore.framework"
expect_call adhoc "codesign --force --sign - --timestamp=none --entitlements $copy/app/macos/TidoraClean.entitlements $app"
expect_no_call adhoc "--options runtime"
expect_no_call adhoc "xcrun"
expect_no_call adhoc "spctl"
expect_no_call adhoc "ditto -c"
[ "$(grep -c "^codesign --force" "$work/adhoc.log")" -eq 11 ] ||
  fail "adhoc: not 11 signatures (6 libraries and plug-ins, 3 frameworks, 2 bundles)"
expect_output adhoc "The bundle runs on macOS 13.0 and later, on Macs with Apple silicon (arm64) processors only."
[ "$(grep -c '^cmake --build' "$work/adhoc.log")" -eq 1 ] || fail "adhoc: not built once"

run notarized "$identity" FAKE_BREW="$split" TIDORA_NOTARY_PROFILE=tidora-notary
expect_status notarized 0
expect_output notarized "== Deploy Qt ($split/opt/qt/bin/macdeployqt)"
expect_call notarized "-DCMAKE_PREFIX_PATH=$split/opt/qt;$split/opt/openssl@3"
expect_call notarized "codesign --force --options runtime --timestamp --sign $identity $app/Contents/PlugIns/platforms/libqcocoa.dylib"
expect_call notarized "codesign --force --options runtime --timestamp --sign $identity --entitlements $copy/app/macos/TidoraClean.entitlements $app"
expect_no_call notarized "--sign -"
expect_call notarized "--keychain-profile tidora-notary --wait --output-format plist"
expect_call notarized "xcrun stapler staple $app"
expect_call notarized "spctl --assess --type execute --verbose=2 $app"
[ "$(line_of notarized 'stapler staple')" -lt "$(line_of notarized spctl)" ] ||
  fail "notarized: Gatekeeper asked before the ticket is stapled"
expect_output notarized "Signed, notarized and accepted by Gatekeeper: $app"
# The archive to hand out: made with ditto from the stapled bundle, after
# Gatekeeper's verdict, and left in the package folder.
expect_call notarized "ditto -c -k --keepParent $app $archive"
[ "$(line_of notarized "$archive")" -gt "$(line_of notarized spctl)" ] ||
  fail "notarized: the archive made before Gatekeeper's verdict"
grep -qx "TidoraClean.app/Contents/CodeResources" "$archive" 2>/dev/null ||
  fail "notarized: the archive is not of the stapled bundle"
expect_output notarized "To hand out: $archive"
expect_output notarized "It runs on macOS 13.0 and later, on Macs with Apple silicon (arm64) processors only."

# On a Mac newer than the programs' oldest macOS, Homebrew's libraries need
# that Mac's macOS: the Developer ID road still ends in a package, built for
# it and saying so.
run newer "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_DEPLOYED="$too_new"
expect_status newer 0
expect_output newer "QtCore: needs macOS 14.0, the bundle says 13.0"
expect_output newer "Homebrew's libraries in the bundle need macOS 14.0: built again for it"
expect_call newer "-DCMAKE_OSX_DEPLOYMENT_TARGET=14.0"
[ "$(grep -c '^cmake --build' "$work/newer.log")" -eq 2 ] || fail "newer: not built twice"
for plist in "$app/Contents/Info.plist" "$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app/Contents/Info.plist"; do
  [ "$(plist_value "$plist" LSMinimumSystemVersion)" = 14.0 ] || fail "newer: $plist does not say macOS 14.0"
done
expect_output newer "To hand out: $archive"
expect_output newer "It runs on macOS 14.0 and later (Homebrew's libraries on this Mac need it; for macOS 13.0, see README.md), on Macs with Apple silicon (arm64) processors only."

# Where Homebrew's Qt says so, the first build is for its macOS.
run sequoia - FAKE_BREW="$sequoia" FAKE_ARCHS=x86_64
expect_status sequoia 0
expect_output sequoia "Homebrew's Qt on this Mac is built for macOS 15.0: the programs are built for it, not for macOS 13.0"
expect_call sequoia "-DCMAKE_OSX_DEPLOYMENT_TARGET=15.0"
[ "$(grep -c '^cmake --build' "$work/sequoia.log")" -eq 1 ] || fail "sequoia: not built once"
[ "$(plist_value "$app/Contents/Info.plist" LSMinimumSystemVersion)" = 15.0 ] || fail "sequoia: the bundle does not say macOS 15.0"
expect_output sequoia "The bundle runs on macOS 15.0 and later (Homebrew's libraries on this Mac need it; for macOS 13.0, see README.md), on Macs with Intel (x86_64) processors only."

run refused "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_SPCTL=refuse
expect_status refused 1
expect_output refused "Gatekeeper refuses the notarized bundle"
expect_no_output refused "accepted by Gatekeeper"
expect_no_output refused "verified"
expect_no_call refused "$archive"

run invalid "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_NOTARY_STATUS=Invalid
expect_status invalid 1
expect_output invalid "the notary service did not accept the bundle (status: Invalid)"
expect_call invalid "xcrun notarytool log 2667f8c3-dfee-4357-9703-dfb5f7648b50 --keychain-profile tidora-notary"
expect_output invalid "Archive contains critical validation errors"
expect_no_call invalid "stapler"
expect_no_call invalid "spctl"

# A submission that notarytool reports failed after the service took it:
# its log too. One that never reached the service has none.
run failed "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_SUBMIT=fails-with-id FAKE_NOTARY_STATUS=Invalid
expect_status failed 1
expect_output failed "the submission to the notary service failed"
expect_call failed "xcrun notarytool log 2667f8c3-dfee-4357-9703-dfb5f7648b50 --keychain-profile tidora-notary"
expect_output failed "Archive contains critical validation errors"
expect_no_call failed "stapler"
run unsent "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_SUBMIT=fails
expect_status unsent 1
expect_output unsent "Unable to authenticate"
expect_output unsent "the submission to the notary service failed"
expect_no_call unsent "notarytool log"

run unnotarized "$identity" FAKE_BREW="$modules" FAKE_LAYOUT=modules
expect_status unnotarized 0
expect_output unnotarized "== Deploy Qt ($modules/opt/qtbase/bin/macdeployqt)"
expect_call unnotarized "-DCMAKE_PREFIX_PATH=$modules;$modules/opt/openssl@3"
expect_output unnotarized "Signed, NOT notarized: $app"
expect_output unnotarized "Gatekeeper on other Macs refuses it"
expect_output unnotarized "It runs on macOS 13.0 and later, on Macs with Apple silicon (arm64) processors only."
expect_no_output unnotarized "verified:"
expect_no_call unnotarized "xcrun"
expect_no_call unnotarized "spctl"

run onpath - FAKE_BREW="$onpath" PATH="$fakes:$work/elsewhere:/usr/local/bin:/usr/bin:/bin"
expect_status onpath 0
expect_output onpath "== Deploy Qt ($work/elsewhere/macdeployqt)"

run missing - FAKE_BREW="$none"
expect_status missing 1
expect_output missing "macdeployqt not found"
expect_no_call missing "cmake"

run leaking "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_DEPLOYED="$leaking"
expect_status leaking 1
expect_output leaking "libqcocoa.dylib: loads /opt/homebrew/opt/qtbase/lib/QtGui.framework/Versions/A/QtGui, outside the bundle"
expect_output leaking "the bundle needs files outside itself"
expect_no_call leaking "codesign"

run noplatform "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_DEPLOYED="$no_platform"
expect_status noplatform 1
expect_output noplatform "TidoraCleanMenuBar: no platform plug-in (Contents/PlugIns/platforms/libqcocoa.dylib): it cannot start"
expect_output noplatform "the bundle lacks what the programs load at run time"
expect_no_call noplatform "codesign"

run noarch - FAKE_ARCHS=
expect_status noarch 1
expect_output noarch "lipo names no processor type of the program"
expect_no_call noarch "codesign"

if [ "$failures" -ne 0 ]; then
  echo "package-macos: $failures failure(s)"
  exit 1
fi
echo "package-macos: $case_number bundles mended or checked, the script run with each layout and signature"
