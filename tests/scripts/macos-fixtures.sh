# shellcheck shell=bash
# Sourced by package_macos_test.sh: a bundle as macdeployqt leaves it, and
# fakes of the macOS tools that scripts/package-macos.sh runs.
#
# A Mach-O file of the bundle is its first four bytes (the 64-bit magic
# number) followed by the listing that `otool -arch all -l` gives for it, in
# the form of Apple's otool (LLVM's otool and objdump list Mach-O files
# built here with clang and ld64.lld the same way); the fake otool replays
# that listing. The listings are those of Homebrew's Qt as macdeployqt
# deploys it for both programs (-executable): install names through @rpath,
# Homebrew's other libraries beside the frameworks named through
# @loader_path, rpaths through @loader_path.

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
         name @rpath/QtQuick.framework/Versions/A/QtQuick (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
Load command 13
          cmd LC_LOAD_DYLIB
      cmdsize 72
         name @rpath/QtGui.framework/Versions/A/QtGui (offset 24)
   time stamp 2 Thu Jan  1 01:00:02 1970
      current version 6.9.1
compatibility version 6.0.0
Load command 14
          cmd LC_LOAD_DYLIB
      cmdsize 80
         name @rpath/QtCore.framework/Versions/A/QtCore (offset 24)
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
      cmdsize 40
         path @loader_path/../Frameworks (offset 12)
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

# deployed_bundle APP: TidoraClean.app at APP as macdeployqt leaves it, the
# menu-bar program's qt.conf written, nothing signed; every file it needs
# is in it.
deployed_bundle() {
  local app=$1 helper=$1/Contents/Library/LoginItems/TidoraCleanMenuBar.app
  local frameworks=$app/Contents/Frameworks
  info_plist "$app/Contents/Info.plist" TidoraClean
  main_program_listing | macho "$app/Contents/MacOS/TidoraClean"
  mkdir -p "$app/Contents/Resources/qml/QtQuick"
  printf '[Paths]\nPlugins = PlugIns\nImports = Resources/qml\nQml2Imports = Resources/qml\n' \
    >"$app/Contents/Resources/qt.conf"
  printf 'module QtQuick\nplugin qtquick2plugin\n' >"$app/Contents/Resources/qml/QtQuick/qmldir"

  listing text_segment \
    "dylib LC_ID_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @loader_path/../../../libicuuc.78.dylib" \
    "dylib LC_LOAD_DYLIB /System/Library/Frameworks/Foundation.framework/Versions/C/Foundation" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath @loader_path/../../../" |
    macho "$frameworks/QtCore.framework/Versions/A/QtCore"
  listing text_segment \
    "dylib LC_ID_DYLIB @rpath/QtGui.framework/Versions/A/QtGui" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
    "dylib LC_LOAD_WEAK_DYLIB /System/Library/Frameworks/UniformTypeIdentifiers.framework/Versions/A/UniformTypeIdentifiers" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" \
    "rpath @loader_path/../../../" |
    macho "$frameworks/QtGui.framework/Versions/A/QtGui"
  listing text_segment \
    "dylib LC_ID_DYLIB @rpath/QtQuick.framework/Versions/A/QtQuick" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @rpath/QtGui.framework/Versions/A/QtGui" \
    "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath @loader_path/../../../" |
    macho "$frameworks/QtQuick.framework/Versions/A/QtQuick"
  local name
  for name in QtCore QtGui QtQuick; do
    ln -s A "$frameworks/$name.framework/Versions/Current"
    ln -s "Versions/Current/$name" "$frameworks/$name.framework/$name"
  done
  # Homebrew's ICU, named through @loader_path by macdeployqt; its
  # libraries name their system by the older load command.
  listing text_segment \
    "dylib LC_ID_DYLIB @loader_path/libicuuc.78.dylib" \
    "printf '      cmd LC_VERSION_MIN_MACOSX\n  cmdsize 16\n  version 13.0\n      sdk 14.5\n'" \
    "dylib LC_LOAD_DYLIB @loader_path/libicudata.78.dylib" \
    "dylib LC_LOAD_DYLIB /usr/lib/libc++.1.dylib" |
    macho "$frameworks/libicuuc.78.dylib"
  listing text_segment \
    "dylib LC_ID_DYLIB @loader_path/libicudata.78.dylib" \
    "printf '      cmd LC_VERSION_MIN_MACOSX\n  cmdsize 16\n  version 13.0\n      sdk 14.5\n'" |
    macho "$frameworks/libicudata.78.dylib"

  # The Cocoa plug-in as a universal file: otool lists each architecture,
  # one of them naming its platform by name.
  {
    echo "$app/Contents/PlugIns/platforms/libqcocoa.dylib (architecture x86_64):"
    listing text_segment \
      "dylib LC_ID_DYLIB libqcocoa.dylib" \
      "build_version macos 13.0" \
      "dylib LC_LOAD_DYLIB @rpath/QtGui.framework/Versions/A/QtGui" \
      "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
      "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
      "rpath @loader_path/../../Frameworks"
    echo "$app/Contents/PlugIns/platforms/libqcocoa.dylib (architecture arm64):"
    listing text_segment \
      "dylib LC_ID_DYLIB libqcocoa.dylib" \
      "build_version 1 13.0" \
      "dylib LC_LOAD_DYLIB @rpath/QtGui.framework/Versions/A/QtGui" \
      "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
      "dylib LC_LOAD_DYLIB /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
      "rpath @loader_path/../../Frameworks"
  } | macho "$app/Contents/PlugIns/platforms/libqcocoa.dylib" universal
  # A QML plug-in, with no rpath of its own: the program's serves, and a
  # link to it where the QML module lies.
  listing text_segment \
    "dylib LC_ID_DYLIB libqtquick2plugin.dylib" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @rpath/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" |
    macho "$app/Contents/PlugIns/quick/libqtquick2plugin.dylib"
  ln -s ../../../PlugIns/quick/libqtquick2plugin.dylib "$app/Contents/Resources/qml/QtQuick/libqtquick2plugin.dylib"

  info_plist "$helper/Contents/Info.plist" TidoraCleanMenuBar
  listing text_segment \
    "printf '          cmd LC_LOAD_DYLINKER\n      cmdsize 32\n         name /usr/lib/dyld (offset 12)\n'" \
    "build_version 1 13.0" \
    "dylib LC_LOAD_DYLIB @rpath/QtQuick.framework/Versions/A/QtQuick" \
    "dylib LC_LOAD_DYLIB @rpath/QtCore.framework/Versions/A/QtCore" \
    "dylib LC_LOAD_DYLIB /usr/lib/libSystem.B.dylib" \
    "rpath @loader_path/../../../../../Frameworks" |
    macho "$helper/Contents/MacOS/TidoraCleanMenuBar"
  mkdir -p "$helper/Contents/Resources"
  printf '[Paths]\nPrefix = ../../../..\nPlugins = PlugIns\nQmlImports = Resources/qml\n' \
    >"$helper/Contents/Resources/qt.conf"
}

# fake_tools DIR MACDEPLOYQT: the macOS tools that scripts/package-macos.sh
# runs, as fakes in DIR, and macdeployqt at MACDEPLOYQT (the test puts it
# where each of Homebrew's layouts has it). Each notes its arguments as a
# line in $FAKE_LOG. They read:
#   FAKE_BREW           Homebrew's prefix (brew --prefix)
#   FAKE_LAYOUT         modules: Homebrew knows the formula qtbase; else not
#   FAKE_DEPLOYED       the bundle that macdeployqt leaves (copied)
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
  # cmake --build lays out the built bundle (here the deployed one already:
  # macdeployqt replaces the copy anyway).
  cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE_LOG"
if [ "$1" = --build ]; then
  mkdir -p "$2/bin"
  rm -rf "$2/bin/TidoraClean.app"
  cp -a "$FAKE_DEPLOYED" "$2/bin/TidoraClean.app"
fi
EOF
  cat >"$macdeployqt" <<'EOF'
#!/usr/bin/env bash
echo "macdeployqt $*" >>"$FAKE_LOG"
rm -rf "$1"
cp -a "$FAKE_DEPLOYED" "$1"
EOF
  chmod +x "$macdeployqt"
  cat >"$bin/ditto" <<'EOF'
#!/usr/bin/env bash
echo "ditto $*" >>"$FAKE_LOG"
if [ "$1" = -c ]; then : >"${*: -1}"; else cp -a "$1" "$2"; fi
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
exec tail -c +6 "$4"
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
  cat >"$bin/xcrun" <<'EOF'
#!/usr/bin/env bash
echo "xcrun $*" >>"$FAKE_LOG"
case "$1 $2" in
  "notarytool submit")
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
	<string>$FAKE_NOTARY_STATUS</string>
</dict>
</plist>
PLIST
    ;;
  "notarytool log")
    printf '{"status": "%s", "statusSummary": "Archive contains critical validation errors", "issues": []}\n' "$FAKE_NOTARY_STATUS" ;;
  "stapler staple")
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
