# shellcheck shell=bash
# Sourced by package_macos_test.sh: a bundle as macdeployqt leaves it, and
# fakes of the macOS tools that scripts/package-macos.sh runs.
#
# A Mach-O file of the bundle is its first four bytes (the 64-bit magic
# number) followed by the listing that `otool -arch all -l` gives for it, in
# the form of Apple's otool (LLVM's otool and objdump list Mach-O files
# built here with clang and ld64.lld the same way); the fake otool replays
# that listing and the fake install_name_tool edits it. The listings are
# those of a build against Homebrew's Qt, whose frameworks are named by
# absolute paths (/opt/homebrew/opt/qtbase/lib/…), as macdeployqt deploys it
# for both programs (-executable): the programs and the frameworks name each
# other through @loader_path, the frameworks' own names are
# @executable_path/../Frameworks/…, the QML plug-ins name the frameworks
# through @executable_path/../Frameworks (or @rpath, with that folder as
# their rpath), and the rpaths that the build and Homebrew gave the files
# stay: /opt/homebrew/lib, and the plug-ins' @loader_path/../../../../lib
# (Homebrew's lib folder from its plug-in folders).

# macho FILE [universal]: writes FILE as a Mach-O file whose listing is the
# standard input, after the line with the file's name that otool starts with
# (a universal file's listing names each architecture instead).
macho() {
  mkdir -p "$(dirname "$1")"
  {
    printf '\317\372\355\376\n'
    if [ "${2:-}" != universal ]; then echo "$1:"; fi
    cat
  } >"$1"
}

# info_plist FILE EXECUTABLE: a bundle's Info.plist.
info_plist() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleExecutable</key>
	<string>$2</string>
	<key>CFBundlePackageType</key>
	<string>APPL</string>
	<key>LSMinimumSystemVersion</key>
	<string>13.0</string>
</dict>
</plist>
EOF
}

# The load commands of a library that a listing holds.
dylib() { # dylib CMD NAME
  cat <<EOF
          cmd $1
      cmdsize 88
         name $2 (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
EOF
}
rpath() { # rpath PATH
  cat <<EOF
          cmd LC_RPATH
      cmdsize 48
         path $1 (offset 12)
EOF
}
build_version() { # build_version PLATFORM MINOS
  cat <<EOF
      cmd LC_BUILD_VERSION
  cmdsize 32
 platform $1
    minos $2
      sdk 14.5
   ntools 1
     tool 3
  version 1053.12
EOF
}
text_segment() {
  cat <<'EOF'
      cmd LC_SEGMENT_64
  cmdsize 232
  segname __TEXT
   vmaddr 0x0000000000000000
   vmsize 0x0000000000004000
  fileoff 0
 filesize 16384
  maxprot 0x00000005
 initprot 0x00000005
   nsects 2
    flags 0x0
Section
  sectname __text
   segname __TEXT
      addr 0x0000000000003f50
      size 0x0000000000000080
    offset 16208
     align 2^2 (4)
    reloff 0
    nreloc 0
     flags 0x80000400
 reserved1 0
 reserved2 0
Section
  sectname __unwind_info
   segname __TEXT
      addr 0x0000000000003fd0
      size 0x0000000000000030
    offset 16336
     align 2^2 (4)
    reloff 0
    nreloc 0
     flags 0x00000000
 reserved1 0
 reserved2 0
EOF
}
# listing COMMAND...: a listing of the load commands given as "function
# arguments" words, numbered in order.
listing() {
  local number=0 command
  for command in "$@"; do
    echo "Load command $number"
    eval "$command"
    number=$((number + 1))
  done
}

# The main program's listing, whole.
main_program_listing() {
  cat <<'EOF'
Load command 0
      cmd LC_SEGMENT_64
  cmdsize 72
  segname __PAGEZERO
   vmaddr 0x0000000000000000
   vmsize 0x0000000100000000
  fileoff 0
 filesize 0
  maxprot 0x00000000
 initprot 0x00000000
   nsects 0
    flags 0x0
Load command 1
      cmd LC_SEGMENT_64
  cmdsize 392
  segname __TEXT
   vmaddr 0x0000000100000000
   vmsize 0x00000000001b4000
  fileoff 0
 filesize 1785856
  maxprot 0x00000005
 initprot 0x00000005
   nsects 4
    flags 0x0
Section
  sectname __text
   segname __TEXT
      addr 0x0000000100003a40
      size 0x000000000015e2c8
    offset 14912
     align 2^4 (16)
    reloff 0
    nreloc 0
     flags 0x80000400
 reserved1 0
 reserved2 0
Section
  sectname __stubs
   segname __TEXT
      addr 0x0000000100161d08
      size 0x0000000000003f48
    offset 1449224
     align 2^2 (4)
    reloff 0
    nreloc 0
     flags 0x80000408
 reserved1 0 (index into indirect symbol table)
 reserved2 12 (size of stubs)
Section
  sectname __cstring
   segname __TEXT
      addr 0x0000000100165c50
      size 0x000000000002a8b1
    offset 1465424
     align 2^0 (1)
    reloff 0
    nreloc 0
     flags 0x00000002
 reserved1 0
 reserved2 0
Section
  sectname __unwind_info
   segname __TEXT
      addr 0x0000000100190508
      size 0x0000000000023af8
    offset 1639688
     align 2^2 (4)
    reloff 0
    nreloc 0
     flags 0x00000000
 reserved1 0
 reserved2 0
Load command 2
      cmd LC_SEGMENT_64
  cmdsize 72
  segname __LINKEDIT
   vmaddr 0x00000001001dc000
   vmsize 0x00000000000a8000
  fileoff 1949696
 filesize 686544
  maxprot 0x00000001
 initprot 0x00000001
   nsects 0
    flags 0x0
Load command 3
      cmd LC_DYLD_CHAINED_FIXUPS
  cmdsize 16
  dataoff 1949696
 datasize 29360
Load command 4
      cmd LC_DYLD_EXPORTS_TRIE
  cmdsize 16
  dataoff 1979056
 datasize 48
Load command 5
     cmd LC_SYMTAB
 cmdsize 24
  symoff 1979312
   nsyms 9041
  stroff 2124880
 strsize 511360
Load command 6
            cmd LC_DYSYMTAB
        cmdsize 80
      ilocalsym 0
      nlocalsym 6620
     iextdefsym 6620
     nextdefsym 3
      iundefsym 6623
      nundefsym 2418
         tocoff 0
           ntoc 0
      modtaboff 0
        nmodtab 0
   extrefsymoff 0
    nextrefsyms 0
 indirectsymoff 2123968
  nindirectsyms 3816
      extreloff 0
        nextrel 0
      locreloff 0
        nlocrel 0
Load command 7
          cmd LC_LOAD_DYLINKER
      cmdsize 32
         name /usr/lib/dyld (offset 12)
Load command 8
     cmd LC_UUID
 cmdsize 24
    uuid 5E3B0A1C-2F4D-3C8E-9A71-0D6B2E4F8C13
Load command 9
      cmd LC_BUILD_VERSION
  cmdsize 32
 platform 1
    minos 13.0
      sdk 14.5
   ntools 1
     tool 3
  version 1053.12
Load command 10
      cmd LC_SOURCE_VERSION
  cmdsize 16
  version 0.0
Load command 11
       cmd LC_MAIN
   cmdsize 24
  entryoff 14912
 stacksize 0
Load command 12
          cmd LC_LOAD_DYLIB
      cmdsize 80
         name @loader_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
Load command 13
          cmd LC_LOAD_DYLIB
      cmdsize 72
         name @loader_path/../Frameworks/QtGui.framework/Versions/A/QtGui (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
Load command 14
          cmd LC_LOAD_DYLIB
      cmdsize 80
         name @loader_path/../Frameworks/QtCore.framework/Versions/A/QtCore (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
Load command 15
          cmd LC_LOAD_DYLIB
      cmdsize 88
         name /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 2487.60.105
compatibility version 45.0.0
Load command 16
          cmd LC_LOAD_DYLIB
      cmdsize 48
         name /usr/lib/libc++.1.dylib (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 1700.255.0
compatibility version 1.0.0
Load command 17
          cmd LC_LOAD_DYLIB
      cmdsize 56
         name /usr/lib/libSystem.B.dylib (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 1345.100.2
compatibility version 1.0.0
Load command 18
          cmd LC_RPATH
      cmdsize 32
         path /opt/homebrew/lib (offset 12)
Load command 19
      cmd LC_FUNCTION_STARTS
  cmdsize 16
  dataoff 1979104
 datasize 208
Load command 20
      cmd LC_DATA_IN_CODE
  cmdsize 16
  dataoff 1979312
 datasize 0
Load command 21
      cmd LC_CODE_SIGNATURE
  cmdsize 16
  dataoff 2636240
 datasize 19264
EOF
}

# qml_module APP MODULE PLUGIN [optional]: the QML module MODULE
# (QtQuick.Layouts) in APP as macdeployqt copies it: its qmldir naming the
# plug-in PLUGIN, which lies in Contents/PlugIns/quick with a link to it
# beside the qmldir; the plug-in's listing is the standard input.
qml_module() {
  local app=$1 folder=$1/Contents/Resources/qml/${2//.//} up=../../..
  local rest=${2//[!.]/}
  mkdir -p "$folder"
  printf 'module %s\n%splugin %s\n' "$2" "${4:+optional }" "$3" >"$folder/qmldir"
  while [ -n "$rest" ]; do up=../$up rest=${rest#.}; done
  macho "$app/Contents/PlugIns/quick/lib$3.dylib"
  ln -s "$up/PlugIns/quick/lib$3.dylib" "$folder/lib$3.dylib"
}

# deployed_bundle APP: TidoraClean.app at APP as macdeployqt leaves it, the
# menu-bar program's qt.conf written, nothing mended or signed. Mended
# (bundle_mend), every file it needs is in it, for both programs.
deployed_bundle() {
  local app=$1 helper=$1/Contents/Library/LoginItems/TidoraCleanMenuBar.app
  local frameworks=$app/Contents/Frameworks
  info_plist "$app/Contents/Info.plist" TidoraClean
  main_program_listing | macho "$app/Contents/MacOS/TidoraClean"
  mkdir -p "$app/Contents/Resources"
  printf '[Paths]\nPlugins = PlugIns\nImports = Resources/qml\nQml2Imports = Resources/qml\n' \
    >"$app/Contents/Resources/qt.conf"

  listing text_segment \
    "dylib LC_ID_DYLIB @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../libicuuc.78.dylib" \
    "dylib LC_LOAD_DYLIB /System/Library/Frameworks/Foundation.framework/Versions/C/Foundation" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath @loader_path/../../../" |
    macho "$frameworks/QtCore.framework/Versions/A/QtCore"
  listing text_segment \
    "dylib LC_ID_DYLIB @executable_path/../Frameworks/QtGui.framework/Versions/A/QtGui" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
    "dylib LC_LOAD_WEAK_DYLIB /System/Library/Frameworks/UniformTypeIdentifiers.framework/Versions/A/UniformTypeIdentifiers" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" \
    "rpath @loader_path/../../../" \
    "rpath /opt/homebrew/lib" |
    macho "$frameworks/QtGui.framework/Versions/A/QtGui"
  listing text_segment \
    "dylib LC_ID_DYLIB @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../QtGui.framework/Versions/A/QtGui" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath @loader_path/../../../" |
    macho "$frameworks/QtQuick.framework/Versions/A/QtQuick"
  local name
  for name in QtCore QtGui QtQuick; do
    ln -s A "$frameworks/$name.framework/Versions/Current"
    ln -s "Versions/Current/$name" "$frameworks/$name.framework/$name"
  done
  # Homebrew's ICU, which names its data library through @loader_path; its
  # libraries name their system by the older load command.
  listing text_segment \
    "dylib LC_ID_DYLIB @executable_path/../Frameworks/libicuuc.78.dylib" \
    "printf '      cmd LC_VERSION_MIN_MACOSX\n  cmdsize 16\n  version 13.0\n      sdk 14.5\n'" \
    "dylib LC_LOAD_DYLIB @loader_path/libicudata.78.dylib" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" |
    macho "$frameworks/libicuuc.78.dylib"
  listing text_segment \
    "dylib LC_ID_DYLIB @executable_path/../Frameworks/libicudata.78.dylib" \
    "printf '      cmd LC_VERSION_MIN_MACOSX\n  cmdsize 16\n  version 13.0\n      sdk 14.5\n'" |
    macho "$frameworks/libicudata.78.dylib"

  # The Cocoa plug-in as a universal file: otool lists each architecture,
  # one of them naming its platform by name.
  {
    echo "$app/Contents/PlugIns/platforms/libqcocoa.dylib (architecture x86_64):"
    listing text_segment \
      "dylib LC_ID_DYLIB libqcocoa.dylib" \
      "build_version macos 13.0" \
      "dylib LC_LOAD_DYLIB @loader_path/../../Frameworks/QtGui.framework/Versions/A/QtGui" \
      "dylib LC_LOAD_DYLIB @loader_path/../../Frameworks/QtCore.framework/Versions/A/QtCore" \
      "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
      "rpath @loader_path/../../../../lib"
    echo "$app/Contents/PlugIns/platforms/libqcocoa.dylib (architecture arm64):"
    listing text_segment \
      "dylib LC_ID_DYLIB libqcocoa.dylib" \
      "build_version 1 13.0" \
      "dylib LC_LOAD_DYLIB @loader_path/../../Frameworks/QtGui.framework/Versions/A/QtGui" \
      "dylib LC_LOAD_DYLIB @loader_path/../../Frameworks/QtCore.framework/Versions/A/QtCore" \
      "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
      "rpath @loader_path/../../../../lib"
  } | macho "$app/Contents/PlugIns/platforms/libqcocoa.dylib" universal

  # The QML modules the programs import (in the test's QML), their plug-ins
  # in each of the forms macdeployqt leaves for QML plug-ins.
  listing text_segment \
    "dylib LC_ID_DYLIB libqtquick2plugin.dylib" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB @executable_path/../Frameworks/QtCore.framework/Versions/A/QtCore" \
    "rpath @loader_path/../../../../lib" |
    qml_module "$app" QtQuick qtquick2plugin
  listing text_segment \
    "dylib LC_ID_DYLIB libqtquickcontrols2plugin.dylib" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @rpath/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
    "rpath @executable_path/../Frameworks" |
    qml_module "$app" QtQuick.Controls qtquickcontrols2plugin optional
  listing text_segment \
    "dylib LC_ID_DYLIB libqquicklayoutsplugin.dylib" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @executable_path/../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" |
    qml_module "$app" QtQuick.Layouts qquicklayoutsplugin

  info_plist "$helper/Contents/Info.plist" TidoraCleanMenuBar
  listing text_segment \
    "printf '          cmd LC_LOAD_DYLINKER\n      cmdsize 32\n         name /usr/lib/dyld (offset 12)\n'" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../../../Frameworks/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../../../Frameworks/QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath /opt/homebrew/lib" |
    macho "$helper/Contents/MacOS/TidoraCleanMenuBar"
  mkdir -p "$helper/Contents/Resources"
  printf '[Paths]\nPrefix = ../../../..\nPlugins = PlugIns\nQmlImports = Resources/qml\n' \
    >"$helper/Contents/Resources/qt.conf"
}

# qml_sources ROOT: .qml files under the repository ROOT, in the programs'
# folders, importing the QML modules of deployed_bundle: the menu-bar
# program's (system/menubar) QtQuick.Layouts, the main program's the others
# too, and the programs' own modules.
qml_sources() {
  mkdir -p "$1/app/shell" "$1/modules" "$1/updates" "$1/ui" "$1/system/menubar"
  printf 'import QtQuick\nimport QtQuick.Controls as Controls\nimport Tidora.Ui\n\nItem {}\n' >"$1/app/shell/Main.qml"
  printf 'import QtQuick 2.15\nimport Tidora.MenuBar\n' >"$1/ui/Card.qml"
  printf '  import QtQuick.Layouts;\nimport "panel.js" as Panel\n// import QtQuick.Shapes\n' >"$1/system/menubar/Panel.qml"
}

# fake_tools DIR MACDEPLOYQT: the macOS tools that scripts/package-macos.sh
# runs, as fakes in DIR, and macdeployqt at MACDEPLOYQT (the test puts it
# where each of Homebrew's layouts has it). Each notes its arguments as a
# line in $FAKE_LOG. They read:
#   FAKE_BREW           Homebrew's prefix (brew --prefix)
#   FAKE_LAYOUT         modules: Homebrew knows the formula qtbase; else not
#   FAKE_DEPLOYED       the bundle that macdeployqt leaves; the build makes
#                       its programs and Info.plists, for the macOS that
#                       CMAKE_OSX_DEPLOYMENT_TARGET names (the project's
#                       own: 13.0)
#   FAKE_ARCHS          the processor types of the program (lipo -archs)
#   FAKE_SUBMIT         how notarytool submit ends: answers (the default),
#                       fails-with-id (an answer naming the submission, and
#                       a failure) or fails (an error and no answer)
#   FAKE_NOTARY_STATUS  the notary service's status for a submission
#   FAKE_SPCTL          accept, or anything else to refuse
fake_tools() {
  local bin=$1 macdeployqt=$2
  mkdir -p "$bin" "$(dirname "$macdeployqt")"
  cat >"$bin/uname" <<'EOF'
#!/usr/bin/env bash
echo Darwin
EOF
  cat >"$bin/ninja" <<'EOF'
#!/usr/bin/env bash
echo "ninja $*" >>"$FAKE_LOG"
EOF
  cat >"$bin/brew" <<'EOF'
#!/usr/bin/env bash
echo "brew $*" >>"$FAKE_LOG"
[ "$1" = --prefix ] || exit 1
case "${2:-}" in
  '') echo "$FAKE_BREW" ;;
  qt | openssl@3) echo "$FAKE_BREW/opt/$2" ;;
  qtbase)
    if [ "$FAKE_LAYOUT" = modules ]; then echo "$FAKE_BREW/opt/qtbase"; exit 0; fi
    echo 'Error: No available formula with the name "qtbase".' >&2
    exit 1 ;;
  *) exit 1 ;;
esac
EOF
  # cmake -S … -B BUILD … keeps CMAKE_OSX_DEPLOYMENT_TARGET in BUILD's
  # cache as CMake does (-D sets it, -U brings back the project's own);
  # cmake --build BUILD lays out the built bundle (the deployed one, whose Qt
  # macdeployqt replaces anyway), its programs and Info.plists made for that
  # macOS.
  cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE_LOG"
if [ "$1" = --build ]; then
  target=$(sed -n 's/^CMAKE_OSX_DEPLOYMENT_TARGET:STRING=//p' "$2/CMakeCache.txt")
  app=$2/bin/TidoraClean.app
  helper=$app/Contents/Library/LoginItems/TidoraCleanMenuBar.app
  mkdir -p "$2/bin"
  rm -rf "$app"
  cp -a "$FAKE_DEPLOYED" "$app"
  sed -i "s/^\( *minos \).*/\1$target/" "$app/Contents/MacOS/TidoraClean" "$helper/Contents/MacOS/TidoraCleanMenuBar"
  sed -i "/<key>LSMinimumSystemVersion<\/key>/{n;s|<string>[^<]*</string>|<string>$target</string>|}" \
    "$app/Contents/Info.plist" "$helper/Contents/Info.plist"
  exit 0
fi
build= target=
while [ $# -gt 0 ]; do
  case $1 in
    -B) build=$2; shift ;;
    -U) [ "$2" = CMAKE_OSX_DEPLOYMENT_TARGET ] && target=13.0; shift ;;
    -DCMAKE_OSX_DEPLOYMENT_TARGET=*) target=${1#*=} ;;
  esac
  shift
done
mkdir -p "$build"
if [ -z "$target" ]; then
  target=$(sed -n 's/^CMAKE_OSX_DEPLOYMENT_TARGET:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
fi
echo "CMAKE_OSX_DEPLOYMENT_TARGET:STRING=${target:-13.0}" >"$build/CMakeCache.txt"
EOF
  # macdeployqt copies Qt's frameworks, plug-ins and QML modules in.
  cat >"$macdeployqt" <<'EOF'
#!/usr/bin/env bash
echo "macdeployqt $*" >>"$FAKE_LOG"
for part in Contents/Frameworks Contents/PlugIns Contents/Resources/qml Contents/Resources/qt.conf; do
  rm -rf "${1:?}/$part"
  if [ -e "$FAKE_DEPLOYED/$part" ]; then cp -a "$FAKE_DEPLOYED/$part" "$1/$part"; fi
done
EOF
  chmod +x "$macdeployqt"
  # ditto -c -k --keepParent BUNDLE ARCHIVE: the archive lists the files it
  # holds.
  cat >"$bin/ditto" <<'EOF'
#!/usr/bin/env bash
echo "ditto $*" >>"$FAKE_LOG"
if [ "$1" = -c ]; then
  (cd "$(dirname "$4")" && find "$(basename "$4")" | sort) >"$5"
else
  cp -a "$1" "$2"
fi
EOF
  cat >"$bin/codesign" <<'EOF'
#!/bin/sh
echo "codesign $*" >>"$FAKE_LOG"
EOF
  cat >"$bin/otool" <<'EOF'
#!/bin/sh
if [ $# -ne 4 ] || [ "$1 $2 $3" != "-arch all -l" ]; then
  echo "fake otool: not a call the script makes: $*" >&2
  exit 2
fi
# The listing after the magic number's line (without starting a program more:
# the bundle checks read many files).
{
  IFS= read -r magic
  while IFS= read -r line || [ -n "$line" ]; do printf '%s\n' "$line"; done
} <"$4"
EOF
  cat >"$bin/lipo" <<'EOF'
#!/bin/sh
echo "lipo $*" >>"$FAKE_LOG"
if [ $# -ne 2 ] || [ "$1" != -archs ]; then
  echo "fake lipo: not a call the script makes: $*" >&2
  exit 2
fi
echo "${FAKE_ARCHS-arm64}"
EOF
  # install_name_tool -change OLD NEW, -rpath OLD NEW and -delete_rpath OLD
  # on a listing, as Apple's does: -change changes every load command that
  # names OLD; -rpath and -delete_rpath change or delete the first LC_RPATH
  # with OLD in each architecture, and fail, writing nothing, where one has
  # none; a path named in two options is refused.
  cat >"$bin/install_name_tool" <<'EOF'
#!/usr/bin/env bash
echo "install_name_tool $*" >>"$FAKE_LOG"
fail() { echo "error: install_name_tool: $*" >&2; exit 1; }
changes= rpaths= deletes= named=$'\n'
while [ $# -gt 1 ]; do
  case $1 in
    -change) [ $# -gt 3 ] || fail "missing arguments"; changes+=$2$'\t'$3$'\n'; shift 3 ;;
    -rpath | -delete_rpath)
      if [ "$1" = -rpath ]; then
        [ $# -gt 3 ] || fail "missing arguments"
        paths=("$2" "$3") rpaths+=$2$'\t'$3$'\n'
      else
        paths=("$2") deletes+=$2$'\n'
      fi
      for path in "${paths[@]}"; do
        case $named in *$'\n'"$path"$'\n'*) fail "can't specify $path in two options" ;; esac
        named+=$path$'\n'
      done
      shift $((${#paths[@]} + 1)) ;;
    *) echo "fake install_name_tool: not a call the script makes: $*" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || fail "no input file"
file=$1
# Each architecture's load commands, in order, the first LC_RPATH with a
# path to change or delete changed or deleted, renumbered.
if ! listing=$(tail -c +6 "$file" | awk -v changes="$changes" -v rpaths="$rpaths" -v deletes="$deletes" -v file="$file" '
  function table(text, map, with_value,   n, i, lines, pair) {
    n = split(text, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] == "") continue
      split(lines[i], pair, "\t")
      map[pair[1]] = with_value ? pair[2] : 1
    }
  }
  # The "name …" or "path …" line LINE naming NEW instead.
  function renamed_to(line, new,   head, tail) {
    match(line, /^ *[a-z]+ /)
    head = substr(line, 1, RLENGTH)
    match(line, / \(offset [0-9]+\)$/)
    tail = substr(line, RSTART)
    return head new tail
  }
  function flush_command(   value, line) {
    if (ncommand == 0) return
    # The name or path follows the cmd and cmdsize lines.
    value = command[4]
    sub(/^ *[a-z]+ /, "", value)
    sub(/ \(offset [0-9]+\)$/, "", value)
    if (kind == "LC_RPATH" && (value in deleted) && !(value in done)) {
      done[value] = 1
    } else {
      if (kind == "LC_RPATH" && (value in renamed) && !(value in done)) {
        done[value] = 1
        command[4] = renamed_to(command[4], renamed[value])
      } else if (kind ~ /^LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD|LOAD_UPWARD)_DYLIB$/ && (value in changed)) {
        command[4] = renamed_to(command[4], changed[value])
      }
      out = out "Load command " number++ "\n"
      for (line = 2; line <= ncommand; line++) out = out command[line] "\n"
    }
    ncommand = 0
  }
  function flush_arch(   value) {
    flush_command()
    if (!started) return
    for (value in deleted) if (!(value in done)) missing = value
    for (value in renamed) if (!(value in done)) missing = value
    if (missing != "") {
      print "no LC_RPATH load command with path: " missing " found in: " file " (for architecture " arch ")"
      exit 1
    }
    split("", done)
    number = 0
  }
  BEGIN { table(changes, changed, 1); table(rpaths, renamed, 1); table(deletes, deleted, 0); arch = "arm64" }
  /^.* \(architecture [^ ]+\):$/ {
    flush_arch()
    arch = $NF
    sub(/^\(architecture /, "", arch); sub(/\):$/, "", arch)
    started = 1
    out = out $0 "\n"
    next
  }
  /^Load command [0-9]+$/ { flush_command(); started = 1; command[ncommand = 1] = $0; kind = ""; next }
  ncommand > 0 { command[++ncommand] = $0; if (ncommand == 2) kind = $2; next }
  { out = out $0 "\n" }
  END { if (!missing) { flush_arch(); printf "%s", out } }
'); then
  fail "$listing"
fi
printf '\317\372\355\376\n%s' "$listing" >"$file"
EOF
  # plutil -extract KEY raw -o - FILE, for a top-level string of an XML
  # property list (the value on the line after its key).
  cat >"$bin/plutil" <<'EOF'
#!/bin/sh
if [ $# -ne 6 ] || [ "$1" != -extract ] || [ "$3 $4 $5" != "raw -o -" ]; then
  echo "fake plutil: not a call the script makes: $*" >&2
  exit 2
fi
awk -v key="$2" '
  after_key && match($0, /<string>[^<]*<\/string>/) { print substr($0, RSTART + 8, RLENGTH - 17); found = 1; exit }
  { after_key = index($0, "<key>" key "</key>") > 0 }
  END { if (!found) { print "Could not extract value, error: No value at that key path or invalid key path: " key > "/dev/stderr"; exit 1 } }
' "$6"
EOF
  # The stapler writes the ticket into the bundle's Contents/CodeResources.
  cat >"$bin/xcrun" <<'EOF'
#!/usr/bin/env bash
echo "xcrun $*" >>"$FAKE_LOG"
answer() { # answer STATUS
  cat <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>id</key>
	<string>2667f8c3-dfee-4357-9703-dfb5f7648b50</string>
	<key>message</key>
	<string>Processing complete</string>
	<key>status</key>
	<string>$1</string>
</dict>
</plist>
PLIST
}
case "$1 $2" in
  "notarytool submit")
    case ${FAKE_SUBMIT:-answers} in
      answers) answer "$FAKE_NOTARY_STATUS" ;;
      fails-with-id)
        answer "In Progress"
        echo "Error: Timeout of 3600 seconds reached while waiting for the submission to finish." >&2
        exit 1 ;;
      fails)
        echo "Error: HTTP status code: 401. Unable to authenticate." >&2
        exit 1 ;;
    esac ;;
  "notarytool log")
    printf '{"status": "%s", "statusSummary": "Archive contains critical validation errors", "issues": []}\n' "$FAKE_NOTARY_STATUS" ;;
  "stapler staple")
    echo "ticket" >"$3/Contents/CodeResources"
    echo "Processing: $3"
    echo "The staple and validate action worked!" ;;
  *) exit 1 ;;
esac
EOF
  cat >"$bin/spctl" <<'EOF'
#!/usr/bin/env bash
echo "spctl $*" >>"$FAKE_LOG"
if [ "$FAKE_SPCTL" = accept ]; then
  printf '%s: accepted\nsource=Notarized Developer ID\n' "${*: -1}" >&2
  exit 0
fi
printf '%s: rejected\nsource=Unnotarized Developer ID\n' "${*: -1}" >&2
exit 3
EOF
  chmod +x "$bin"/*
}
