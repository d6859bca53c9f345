#!/usr/bin/env bash
# Tests of scripts/package-macos.sh on Linux: the macOS tools it runs are
# fakes that replay their output (macos-fixtures.sh).
#   package_macos_test.sh REPOSITORY
# First the check that the bundle stands alone, on a bundle as macdeployqt
# leaves it and on planted faults; then the whole script with each of
# Homebrew's layouts, signing ad hoc and with a Developer ID, with and
# without notarization.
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

fakes=$work/bin
fake_tools "$fakes" "$work/macdeployqt"
good=$work/good/TidoraClean.app
deployed_bundle "$good"

# ---- The bundle stands alone ------------------------------------------------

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

# check_case NAME FILE OLD NEW EXPECTED...: bundle_check on a copy of the
# good bundle with OLD replaced by NEW in FILE (relative to the bundle; no
# FILE: the good bundle itself), and the function $prepare run if set, lists
# exactly the EXPECTED lines, each "outside: <line>" or "too new: <line>";
# $case_app is the copy.
case_number=0
check_case() {
  local name=$1 file=$2 old=$3 new=$4
  shift 4
  case_number=$((case_number + 1))
  case_app=$work/cases/$case_number/TidoraClean.app
  mkdir -p "${case_app%/*}"
  cp -a "$good" "$case_app"
  if [ -n "$file" ]; then plant "$case_app/$file" "$old" "$new"; fi
  if [ -n "${prepare:-}" ]; then "$prepare"; fi
  local expected actual
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort -u)
  bundle_check "$case_app" "$case_app/Contents/Library/LoginItems/TidoraCleanMenuBar.app"
  actual=$({
    printf 'outside: %s\n' ${bundle_outside[@]+"${bundle_outside[@]}"}
    printf 'too new: %s\n' ${bundle_too_new[@]+"${bundle_too_new[@]}"}
  } | sed '/^outside: $/d; /^too new: $/d' | sort -u)
  if [ "$actual" != "$expected" ]; then
    fail "$name"
    echo "  expected:"
    printf '    %s\n' "$expected"
    echo "  found:"
    printf '    %s\n' "$actual"
  fi
}

export PATH="$fakes:$PATH"
app_name=TidoraClean.app
helper_name=$app_name/Contents/Library/LoginItems/TidoraCleanMenuBar.app
helper_exe=Contents/Library/LoginItems/TidoraCleanMenuBar.app/Contents/MacOS/TidoraCleanMenuBar
qtcore=Contents/Frameworks/QtCore.framework/Versions/A/QtCore

check_case "a bundle as macdeployqt leaves it stands alone" "" "" ""
[ "$bundle_needs" = 13.0 ] || fail "the good bundle needs macOS 13.0, not '$bundle_needs'"

check_case "the menu-bar program's rpath one folder short of the frameworks" \
  "$helper_exe" "@loader_path/../../../../../Frameworks" "@loader_path/../../../../Frameworks" \
  "outside: $helper_name/Contents/MacOS/TidoraCleanMenuBar: loads @rpath/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle" \
  "outside: $helper_name/Contents/MacOS/TidoraCleanMenuBar: loads @rpath/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle" \
  "outside: $app_name/Contents/PlugIns/quick/libqtquick2plugin.dylib: loads @rpath/QtCore.framework/Versions/A/QtCore, found nowhere in the bundle (in TidoraCleanMenuBar)" \
  "outside: $app_name/Contents/PlugIns/quick/libqtquick2plugin.dylib: loads @rpath/QtQuick.framework/Versions/A/QtQuick, found nowhere in the bundle (in TidoraCleanMenuBar)"

check_case "a plug-in still naming Homebrew's Qt (both architectures)" \
  Contents/PlugIns/platforms/libqcocoa.dylib "@rpath/QtGui.framework" "/opt/homebrew/opt/qtbase/lib/QtGui.framework" \
  "outside: $app_name/Contents/PlugIns/platforms/libqcocoa.dylib: loads /opt/homebrew/opt/qtbase/lib/QtGui.framework/Versions/A/QtGui, outside the bundle"
leaking=$case_app

check_case "an rpath into Homebrew" \
  "$qtcore" "path @loader_path/../../../ (offset" "path /opt/homebrew/lib (offset" \
  "outside: $app_name/$qtcore: searches /opt/homebrew/lib (LC_RPATH), outside the bundle"

here_app=$work/cases/$((case_number + 1))/TidoraClean.app
check_case "a library named by the build Mac's own path to the bundle" \
  Contents/MacOS/TidoraClean "name @rpath/QtCore.framework" "name $here_app/Contents/Frameworks/QtCore.framework" \
  "outside: $app_name/Contents/MacOS/TidoraClean: loads $here_app/$qtcore, by this Mac's absolute path to the bundle"

mkdir -p "$work/outside"
: >"$work/outside/libicudata.78.dylib"
check_case "an @loader_path that climbs out of the bundle to a file that is there" \
  Contents/Frameworks/libicuuc.78.dylib "@loader_path/libicudata" "@loader_path/../../../../../outside/libicudata" \
  "outside: $app_name/Contents/Frameworks/libicuuc.78.dylib: loads @loader_path/../../../../../outside/libicudata.78.dylib, found at $work/outside/libicudata.78.dylib, outside the bundle"

check_case "@executable_path in a framework both programs load" \
  Contents/Frameworks/QtGui.framework/Versions/A/QtGui "name @rpath/QtCore.framework" "name @executable_path/../Frameworks/QtCore.framework" \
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
  Contents/PlugIns/platforms/libqcocoa.dylib $'platform macos\n    minos 13.0' $'platform macos\n    minos 15.0' \
  "too new: $app_name/Contents/PlugIns/platforms/libqcocoa.dylib: needs macOS 15.0, the bundle says 13.0"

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

# ---- The whole script -------------------------------------------------------

# The script runs from a copy of the files it reads.
copy=$work/repository
mkdir -p "$copy/scripts/lib" "$copy/app/macos"
cp "$repo/scripts/package-macos.sh" "$copy/scripts/"
cp "$repo/scripts/lib/macos-bundle.sh" "$copy/scripts/lib/"
cp "$repo/app/macos/TidoraClean.entitlements" "$copy/app/macos/"
app=$copy/build-mac/package/TidoraClean.app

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
    FAKE_LAYOUT=one FAKE_DEPLOYED="$good" FAKE_NOTARY_STATUS=Accepted FAKE_SPCTL=accept \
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

run adhoc -
expect_status adhoc 0
expect_output adhoc "Signed ad hoc and verified: $app"
expect_output adhoc "== Deploy Qt ($one/opt/qt/bin/macdeployqt)"
expect_call adhoc "-DCMAKE_PREFIX_PATH=$one/opt/qt;$one/opt/openssl@3"
expect_call adhoc "macdeployqt $app -executable=$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app/Contents/MacOS/TidoraCleanMenuBar"
expect_call adhoc "codesign --force --sign - --timestamp=none $app/Contents/Frameworks/libicuuc.78.dylib"
expect_call adhoc "codesign --force --sign - --timestamp=none $app/Contents/Frameworks/QtCore.framework"
expect_call adhoc "codesign --force --sign - --timestamp=none --entitlements $copy/app/macos/TidoraClean.entitlements $app"
expect_no_call adhoc "--options runtime"
expect_no_call adhoc "xcrun"
expect_no_call adhoc "spctl"
[ "$(grep -c "^codesign --force" "$work/adhoc.log")" -eq 9 ] ||
  fail "adhoc: not 9 signatures (4 libraries, 3 frameworks, 2 bundles)"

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
[ "$(grep -n 'stapler staple' "$work/notarized.log" | cut -d: -f1)" -lt "$(grep -n '^spctl' "$work/notarized.log" | cut -d: -f1)" ] ||
  fail "notarized: Gatekeeper asked before the ticket is stapled"
expect_output notarized "Signed, notarized and accepted by Gatekeeper: $app"

run refused "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_SPCTL=refuse
expect_status refused 1
expect_output refused "Gatekeeper refuses the notarized bundle"
expect_no_output refused "accepted by Gatekeeper"
expect_no_output refused "verified"

run invalid "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_NOTARY_STATUS=Invalid
expect_status invalid 1
expect_output invalid "the notary service did not accept the bundle (status: Invalid)"
expect_call invalid "xcrun notarytool log 2667f8c3-dfee-4357-9703-dfb5f7648b50 --keychain-profile tidora-notary"
expect_no_call invalid "stapler"
expect_no_call invalid "spctl"

run unnotarized "$identity" FAKE_BREW="$modules" FAKE_LAYOUT=modules
expect_status unnotarized 0
expect_output unnotarized "== Deploy Qt ($modules/opt/qtbase/bin/macdeployqt)"
expect_call unnotarized "-DCMAKE_PREFIX_PATH=$modules;$modules/opt/openssl@3"
expect_output unnotarized "Signed, NOT notarized: $app"
expect_output unnotarized "Gatekeeper on other Macs refuses it"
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

run newer "$identity" TIDORA_NOTARY_PROFILE=tidora-notary FAKE_DEPLOYED="$too_new"
expect_status newer 1
expect_output newer "QtCore: needs macOS 14.0, the bundle says 13.0"
expect_output newer "the bundle needs macOS 14.0"
expect_no_call newer "codesign"

run newer-adhoc - FAKE_DEPLOYED="$too_new"
expect_status newer-adhoc 0
expect_output newer-adhoc "warning: this bundle needs macOS 14.0"
expect_output newer-adhoc "Signed ad hoc and verified: $app"

if [ "$failures" -ne 0 ]; then
  echo "package-macos: $failures failure(s)"
  exit 1
fi
echo "package-macos: $case_number bundles checked, the script run with each layout and signature"
