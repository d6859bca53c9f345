# shellcheck shell=bash
# Sourced by scripts/package-macos.sh: mending a bundle made for another Mac
# after macdeployqt, and whether it then stands alone. Runs on macOS with
# otool and install_name_tool (the command-line developer tools) and plutil;
# tests/scripts/ runs it on Linux with fakes of them that replay and edit
# their listings. Written for the bash macOS ships (3.2).

# macho_load_commands FILE: the load commands of the Mach-O file FILE, every
# architecture in it, that name another file or a macOS version, one a line,
# as <kind><TAB><value>:
#   load   a library loaded with FILE (LC_LOAD_DYLIB, LC_REEXPORT_DYLIB,
#          LC_LAZY_LOAD_DYLIB, LC_LOAD_UPWARD_DYLIB)
#   weak   a library loaded when it is there (LC_LOAD_WEAK_DYLIB)
#   rpath  a folder in which @rpath/ names are looked for (LC_RPATH)
#   minos  the oldest macOS FILE runs on (LC_BUILD_VERSION of the macOS
#          platform, LC_VERSION_MIN_MACOSX)
# FILE's own name (LC_ID_DYLIB) is not one of them. otool's listing is read by
# its fields: each "Load command N" line is followed by the command's "cmd"
# line, and each field read here must appear exactly once in its command.
# Nothing but the reason, on the standard error, and status 1 when otool
# fails or its listing is not of that form.
macho_load_commands() {
  local listing records
  # otool's listing goes straight to awk (a bundle holds many files); where
  # either fails, otool is asked again for its reason.
  if ! records=$(set -o pipefail; otool -arch all -l "$1" 2>&1 | awk '
    function fail(why) {
      print "otool -l: " why
      failed = 1
      exit 1
    }
    function reset() {
      cmd = ""
      nwant = 0
      split("", seen)
      split("", value)
    }
    function finish(   i, platform) {
      if (cmd == "")
        return
      for (i = 1; i <= nwant; i++)
        if (seen[want[i]] != 1)
          fail("load command " number " (" cmd ") gives its " want[i] " " (seen[want[i]] + 0) " times")
      platform = tolower(value["platform"])
      if (cmd == "LC_RPATH")
        out = out "rpath\t" value["path"] "\n"
      else if (cmd == "LC_LOAD_WEAK_DYLIB")
        out = out "weak\t" value["name"] "\n"
      else if (cmd == "LC_VERSION_MIN_MACOSX")
        out = out "minos\t" value["version"] "\n"
      else if (cmd == "LC_BUILD_VERSION") {
        # Older otool names the platform by number (1), newer by name.
        if (platform == "1" || platform == "macos")
          out = out "minos\t" value["minos"] "\n"
      } else
        out = out "load\t" value["name"] "\n"
      reset()
    }
    BEGIN { reset() }
    /^Load command [0-9]+$/ {
      finish()
      number = $3
      commands++
      expect_cmd = 1
      next
    }
    expect_cmd {
      expect_cmd = 0
      if (NF != 2 || $1 != "cmd")
        fail("load command " number " has no cmd line")
      cmd = $2
      if (cmd ~ /^LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD|LOAD_UPWARD)_DYLIB$/) {
        want[1] = "name"; nwant = 1
      } else if (cmd == "LC_RPATH") {
        want[1] = "path"; nwant = 1
      } else if (cmd == "LC_BUILD_VERSION") {
        want[1] = "platform"; want[2] = "minos"; nwant = 2
      } else if (cmd == "LC_VERSION_MIN_MACOSX") {
        want[1] = "version"; nwant = 1
      } else
        cmd = ""
      next
    }
    cmd != "" {
      for (i = 1; i <= nwant; i++) {
        if ($1 != want[i])
          continue
        seen[$1]++
        field = $0
        sub(/^[ \t]*[^ \t]+ /, "", field)
        if ($1 == "name" || $1 == "path") {
          # A path runs to the " (offset N)" that ends the line.
          if (!sub(/ \(offset [0-9]+\)$/, "", field) || field == "")
            fail("load command " number " (" cmd "): no path in: " $0)
        } else if (NF != 2)
          fail("load command " number " (" cmd "): not one value in: " $0)
        value[$1] = field
      }
    }
    END {
      if (failed)
        exit 1
      finish()
      if (commands == 0)
        fail("no load commands")
      printf "%s", out
    }
  '); then
    if ! listing=$(otool -arch all -l "$1" 2>&1); then
      records="otool -l fails: $listing"
    fi
    printf '%s\n' "$records" >&2
    return 1
  fi
  printf '%s\n' "$records"
}

# normalize_path PATH: sets normalized to the absolute PATH without ".",
# ".." and doubled slashes, worked out on the text alone (no file is looked
# at).
normalize_path() {
  local rest=${1#/} part
  normalized=
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    if [ "$part" = "$rest" ]; then rest=; else rest=${rest#*/}; fi
    case $part in
      '' | .) ;;
      ..) normalized=${normalized%/*} ;;
      *) normalized=$normalized/$part ;;
    esac
  done
  normalized=${normalized:-/}
}

# relative_path FROM TO: sets relative to the path of TO relative to the
# folder FROM (both absolute and normalized): "../../Frameworks/QtCore", or
# "." for FROM itself.
relative_path() {
  local from=$1 to=$2 up=
  while :; do
    if [ "$to" = "$from" ]; then
      relative=${up%/}
      relative=${relative:-.}
      return 0
    fi
    case $from in
      / | '')
        relative=$up${to#/}
        relative=${relative%/}
        return 0 ;;
    esac
    case $to in
      "$from"/*)
        relative=$up${to#"$from"/}
        return 0 ;;
    esac
    from=${from%/*}
    up=../$up
  done
}

# resolve_dyld_path PATH CARRIER EXECUTABLE: sets resolved to where the
# system's loader finds PATH, named by a load command of the file CARRIER in
# a process started from EXECUTABLE: @executable_path is EXECUTABLE's
# folder, @loader_path CARRIER's. Status 1 for a relative path and for any
# other @ form (@rpath/ is looked up by the caller).
resolve_dyld_path() {
  local path=$1 carrier=$2 executable=$3
  case $path in
    @executable_path | @executable_path/*) path=${executable%/*}${path#@executable_path} ;;
    @loader_path | @loader_path/*) path=${carrier%/*}${path#@loader_path} ;;
    /*) ;;
    *) return 1 ;;
  esac
  normalize_path "$path"
  resolved=$normalized
}

# is_system_path PATH: whether PATH is the system's own (the dyld shared
# cache holds those libraries: they need not exist as files).
is_system_path() {
  case $1 in
    /usr/lib/* | /System/Library/*) return 0 ;;
  esac
  return 1
}

# is_macho FILE: whether FILE starts as a Mach-O file does (either byte
# order, 32 or 64 bits, or universal). Reads the four bytes itself: a bundle
# holds a great many files.
is_macho() {
  local LC_ALL=C magic=
  IFS= read -r -d '' -n 4 magic 2>/dev/null <"$1" || true
  case $magic in
    $'\xcf\xfa\xed\xfe' | $'\xce\xfa\xed\xfe' | $'\xfe\xed\xfa\xcf' | $'\xfe\xed\xfa\xce' | \
      $'\xca\xfe\xba\xbe' | $'\xca\xfe\xba\xbf') return 0 ;;
  esac
  return 1
}

# version_newer A B: whether the macOS version A (13, 13.3, 13.3.1) is newer
# than B.
version_newer() {
  local a=$1. b=$2. x y
  while [ -n "$a" ] || [ -n "$b" ]; do
    x=${a%%.*}; y=${b%%.*}
    a=${a#*.}; b=${b#*.}
    if [ "${x:-0}" -gt "${y:-0}" ]; then return 0; fi
    if [ "${x:-0}" -lt "${y:-0}" ]; then return 1; fi
  done
  return 1
}

# is_version TEXT: whether TEXT is a version as the load commands and
# LSMinimumSystemVersion write it.
is_version() {
  [[ $1 =~ ^[0-9]+(\.[0-9]+){0,2}$ ]]
}

# plist_value PLIST KEY: the text of KEY in the property list PLIST.
plist_value() {
  plutil -extract "$2" raw -o - "$1"
}

# bundle_programs APP HELPER: sets, for the bundle APP and the bundle HELPER
# in it (both normalized), app_exe and helper_exe, their programs
# (CFBundleExecutable), and app_min and helper_min, the oldest macOS each
# says it runs on (LSMinimumSystemVersion). Status 1, with problem set to
# the reason, when an Info.plist lacks either.
bundle_programs() {
  local bundle executable minimum top=${1%/*}/
  for bundle in "$1" "$2"; do
    if ! executable=$(plist_value "$bundle/Contents/Info.plist" CFBundleExecutable 2>/dev/null) ||
      ! minimum=$(plist_value "$bundle/Contents/Info.plist" LSMinimumSystemVersion 2>/dev/null) ||
      ! is_version "$minimum"; then
      problem="${bundle#"$top"}/Contents/Info.plist: no CFBundleExecutable, or no LSMinimumSystemVersion that is a version"
      return 1
    fi
    if [ "$bundle" = "$1" ]; then
      app_exe=$bundle/Contents/MacOS/$executable app_min=$minimum
    else
      helper_exe=$bundle/Contents/MacOS/$executable helper_min=$minimum
    fi
  done
}

# in_list VALUE ITEM...: whether VALUE is one of the ITEMs.
in_list() {
  local value=$1 item
  shift
  for item in "$@"; do
    [ "$item" = "$value" ] && return 0
  done
  return 1
}

# bundle_mend APP HELPER: after macdeployqt, makes what each Mach-O file of
# the bundle APP names find the same files on any Mac and from both
# programs:
# - an rpath that leads outside the bundle goes (an absolute one other than
#   the system's, such as Homebrew's /opt/homebrew/lib that the build or a
#   copied framework keeps; a relative one that climbed out of Homebrew's
#   folders and now climbs out of the bundle; one the loader cannot
#   resolve);
# - in a file that both programs load (everything but the programs and what
#   lies in HELPER), a name or an rpath through @executable_path (as
#   macdeployqt gives the QML plug-ins) is named through @loader_path, where
#   it leads for the main program: for the menu-bar program, whose
#   executable lies in HELPER, @executable_path/../Frameworks is a folder
#   that does not exist.
# Each change is made with install_name_tool and printed; what it cannot
# mend (a library named outside the bundle) is left for bundle_check to
# report. Status 1, with the reason on the standard error, when
# install_name_tool or otool fails.
bundle_mend() {
  local app helper normalized resolved relative problem
  normalize_path "$1"
  app=$normalized
  normalize_path "$2"
  helper=$normalized
  local top=${app%/*}/ app_min helper_min app_exe helper_exe
  if ! bundle_programs "$app" "$helper"; then
    echo "$problem" >&2
    return 1
  fi
  local file records kind value shared program new passes limit output
  local kept deleted olds args again
  while IFS= read -r -d '' file; do
    is_macho "$file" || continue
    case $file in
      "$helper"/*) program=$helper_exe shared= ;;
      "$app_exe") program=$app_exe shared= ;;
      *) program=$app_exe shared=1 ;;
    esac
    passes=0
    while :; do
      if ! records=$(macho_load_commands "$file" 2>&1); then
        printf '%s: %s\n' "${file#"$top"}" "$records" >&2
        return 1
      fi
      # What stays, then what changes: install_name_tool takes each rpath
      # once, and an rpath named twice (or once in each architecture of a
      # universal file) is changed or deleted once a run: the file is read
      # again after such a run.
      again=
      kept=()
      deleted=()
      olds=()
      args=()
      limit=0
      while IFS=$'\t' read -r kind value; do
        [ "$kind" = rpath ] || continue
        limit=$((limit + 1))
        bundle_mend_target "$value"
        if [ "$new" = "$value" ]; then kept+=("$value"); fi
      done <<<"$records"
      while IFS=$'\t' read -r kind value; do
        case $kind in
          rpath)
            bundle_mend_target "$value"
            [ "$new" != "$value" ] || continue
            if in_list "$value" ${olds[@]+"${olds[@]}"} ${deleted[@]+"${deleted[@]}"}; then
              again=1
              continue
            fi
            if [ -n "$new" ] && ! in_list "$new" ${kept[@]+"${kept[@]}"}; then
              args+=(-rpath "$value" "$new")
              olds+=("$value")
              kept+=("$new")
            else
              args+=(-delete_rpath "$value")
              deleted+=("$value")
            fi ;;
          load | weak)
            [ -n "$shared" ] || continue
            case $value in @executable_path/*) ;; *) continue ;; esac
            in_list "$value" ${olds[@]+"${olds[@]}"} && continue
            resolve_dyld_path "$value" "$file" "$program" || continue
            case $resolved in "$app"/*) ;; *) continue ;; esac
            relative_path "${file%/*}" "$resolved"
            args+=(-change "$value" "@loader_path/$relative")
            olds+=("$value") ;;
        esac
      done <<<"$records"
      [ "${#args[@]}" -gt 0 ] || break
      passes=$((passes + 1))
      if [ "$passes" -gt $((limit + 1)) ]; then
        echo "${file#"$top"}: its load paths are still to be mended after $((passes - 1)) runs of install_name_tool" >&2
        return 1
      fi
      echo "install_name_tool ${args[*]} ${file#"$top"}"
      if ! output=$(install_name_tool "${args[@]}" "$file" 2>&1); then
        printf '%s: install_name_tool fails: %s\n' "${file#"$top"}" "$output" >&2
        return 1
      fi
      [ -n "$again" ] || break
    done
  done < <(find "$app" -type f -print0)
  return 0
}

# bundle_mend_target RPATH: for the file $file of bundle_mend, loaded by
# $program (and, where $shared, by both programs), sets new to what the
# rpath RPATH becomes: RPATH itself when it stays, an @loader_path form of
# it, or "" when it goes.
bundle_mend_target() {
  new=
  case $1 in
    /*)
      normalize_path "$1"
      if is_system_path "$normalized"; then new=$1; fi
      return 0 ;;
    @executable_path | @executable_path/* | @loader_path | @loader_path/*) ;;
    *) return 0 ;;
  esac
  resolve_dyld_path "$1" "$file" "$program" || return 0
  case $resolved in
    "$app"/*) ;;
    *) return 0 ;;
  esac
  new=$1
  case $1 in
    @executable_path*)
      if [ -n "$shared" ]; then
        relative_path "${file%/*}" "$resolved"
        new=@loader_path/$relative
        [ "$relative" != . ] || new=@loader_path
      fi ;;
  esac
}

# bundle_check APP HELPER: looks at every Mach-O file in the bundle APP, which
# holds the bundle HELPER (the menu-bar program), and sets
#   bundle_outside  what makes the bundle need something outside itself: a
#                   library named by an absolute path other than the
#                   system's, an rpath that leads out of the bundle, a
#                   library that the loader finds nowhere in the bundle, a
#                   link that leads out of it;
#   bundle_too_new  the files that need a newer macOS than the
#                   LSMinimumSystemVersion of the bundle they are in;
#   bundle_needs    the newest macOS any file needs ("" if none says).
# The first two are lists of lines naming the file, relative to APP's
# folder (test them with "${list[*]-}": the bash of macOS takes an empty
# list for an unset one).
# The programs are APP's and HELPER's executables (CFBundleExecutable); a
# file in HELPER is loaded by HELPER's program, the rest of APP (Qt's
# frameworks and plug-ins) by both programs, and each name is looked up as
# each of them would.
bundle_check() {
  local app helper normalized resolved
  normalize_path "$1"
  app=$normalized
  normalize_path "$2"
  helper=$normalized
  local top=${app%/*}/
  bundle_outside=()
  bundle_too_new=()
  bundle_needs=
  local app_min helper_min app_exe helper_exe problem
  if ! bundle_programs "$app" "$helper"; then
    bundle_outside+=("$problem")
    return 0
  fi

  # The rpaths of each program, which every library it loads searches too.
  local app_rpaths=() helper_rpaths=() kind value records app_records helper_records
  for bundle in "$app_exe" "$helper_exe"; do
    if ! records=$(macho_load_commands "$bundle" 2>&1); then
      bundle_outside+=("${bundle#"$top"}: $records")
      return 0
    fi
    while IFS=$'\t' read -r kind value; do
      [ "$kind" = rpath ] || continue
      if [ "$bundle" = "$app_exe" ]; then app_rpaths+=("$value"); else helper_rpaths+=("$value"); fi
    done <<<"$records"
    if [ "$bundle" = "$app_exe" ]; then app_records=$records; else helper_records=$records; fi
  done

  local file name minimum own_rpaths programs program rpath carrier found path problem tries
  while IFS= read -r -d '' file; do
    name=${file#"$top"}
    case $file in
      *$'\n'*)
        bundle_outside+=("a file name with a line break: ${name//$'\n'/?}")
        continue ;;
    esac
    is_macho "$file" || continue
    if [ "$file" = "$app_exe" ]; then
      records=$app_records
    elif [ "$file" = "$helper_exe" ]; then
      records=$helper_records
    elif ! records=$(macho_load_commands "$file" 2>&1); then
      bundle_outside+=("$name: $records")
      continue
    fi
    case $file in
      "$helper"/*) programs=("$helper_exe"); minimum=$helper_min ;;
      "$app_exe") programs=("$app_exe"); minimum=$app_min ;;
      *) programs=("$app_exe" "$helper_exe"); minimum=$app_min ;;
    esac
    own_rpaths=()
    while IFS=$'\t' read -r kind value; do
      if [ "$kind" = rpath ]; then own_rpaths+=("$value"); fi
    done <<<"$records"

    while IFS=$'\t' read -r kind value; do
      case $kind in
        minos)
          if ! is_version "$value"; then
            bundle_outside+=("$name: names no macOS version it needs ($value)")
          elif version_newer "$value" "$minimum"; then
            bundle_too_new+=("$name: needs macOS $value, the bundle says $minimum")
          fi
          if is_version "$value" && { [ -z "$bundle_needs" ] || version_newer "$value" "$bundle_needs"; }; then
            bundle_needs=$value
          fi
          continue ;;
        rpath | load | weak) ;;
        *) continue ;;
      esac
      # An absolute name is the same for every program: the system's, or
      # a place that other Macs lack (this bundle's own place too: it lies
      # elsewhere on another Mac).
      case $value in
        /*)
          normalize_path "$value"
          path=$normalized
          if is_system_path "$path"; then continue; fi
          if [ "$kind" = rpath ]; then problem="searches $value (LC_RPATH)"; else problem="loads $value"; fi
          case $path in
            "$app" | "$app"/*) problem="$problem, by this Mac's absolute path to the bundle" ;;
            *) problem="$problem, outside the bundle" ;;
          esac
          bundle_outside+=("$name: $problem")
          continue ;;
      esac
      for program in "${programs[@]}"; do
        problem=
        if [ "$kind" = rpath ]; then
          if ! resolve_dyld_path "$value" "$file" "$program"; then
            problem="searches $value (LC_RPATH), which the loader cannot resolve"
          elif path=$resolved && ! is_system_path "$path"; then
            case $path in
              "$app"/*) ;;
              *) problem="searches $value (LC_RPATH), which leads to $path, outside the bundle" ;;
            esac
          fi
        else
          # The places the loader tries, in its order: for @rpath/, the
          # file's own rpaths, then the program's.
          found=
          if [ "${value#@rpath/}" != "$value" ]; then
            tries=
            for rpath in ${own_rpaths[@]+"${own_rpaths[@]}"}; do
              tries=$tries$file$'\t'$rpath$'\n'
            done
            if [ "$program" = "$app_exe" ]; then
              for rpath in ${app_rpaths[@]+"${app_rpaths[@]}"}; do
                tries=$tries$program$'\t'$rpath$'\n'
              done
            else
              for rpath in ${helper_rpaths[@]+"${helper_rpaths[@]}"}; do
                tries=$tries$program$'\t'$rpath$'\n'
              done
            fi
            while IFS=$'\t' read -r carrier rpath; do
              [ -n "$carrier" ] || continue
              resolve_dyld_path "$rpath" "$carrier" "$program" || continue
              normalize_path "$resolved/${value#@rpath/}"
              path=$normalized
              if [ -e "$path" ] || is_system_path "$path"; then
                found=$path
                break
              fi
            done <<<"$tries"
          elif resolve_dyld_path "$value" "$file" "$program"; then
            path=$resolved
            if [ -e "$path" ] || is_system_path "$path"; then found=$path; fi
          fi
          if [ -n "$found" ]; then
            if ! is_system_path "$found"; then
              case $found in
                "$app"/*) ;;
                *) problem="loads $value, found at $found, outside the bundle" ;;
              esac
            fi
          elif [ "$kind" = load ]; then
            problem="loads $value, found nowhere in the bundle"
          fi
        fi
        if [ -n "$problem" ]; then
          # Named with the program where the answer depends on it.
          case $value in
            @rpath/* | @executable_path*)
              if [ "${#programs[@]}" -gt 1 ]; then problem="$problem (in ${program##*/})"; fi ;;
          esac
          bundle_outside+=("$name: $problem")
        fi
      done
    done <<<"$records"
  done < <(find "$app" -type f -print0)

  # What is loaded through a link lies where the link leads: every link
  # stays in the bundle, and names its target relative to itself (the
  # bundle lies elsewhere on another Mac).
  local link target
  while IFS= read -r -d '' link; do
    target=$(readlink "$link") || continue
    case $target in
      /*) bundle_outside+=("${link#"$top"}: a link to $target, by an absolute path") ;;
      *)
        normalize_path "${link%/*}/$target"
        case $normalized in
          "$app"/*) ;;
          *) bundle_outside+=("${link#"$top"}: a link to $target, outside the bundle") ;;
        esac ;;
    esac
  done < <(find "$app" -type l -print0)
  return 0
}

# qml_imports FOLDER...: the QML modules that the .qml files in the folders
# and their subfolders import by name, one a line, each once; not the
# programs' own (Tidora.*), which are compiled into them.
qml_imports() {
  find "$@" -type f -name '*.qml' -exec awk '
    $1 == "import" {
      module = $2
      sub(/;$/, "", module)
      if (module ~ /^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$/ && module !~ /^Tidora(\.|$)/)
        print module
    }
  ' {} + | sort -u
}

# bundle_plugin_kinds_check APP: adds to bundle_missing each kind of plug-in
# that Qt looks for by folder, for a framework that APP carries, of which
# APP holds none (no Mach-O file in Contents/PlugIns/<kind>): the TLS back
# ends of QtNetwork (without one no https request gets anywhere, so neither
# the update check nor a download does) and the sound back ends of
# QtMultimedia (without one the sound effects stay silent). Neither is named
# by a load command.
bundle_plugin_kinds_check() {
  local app=$1 entry framework kind effect file found
  for entry in "QtNetwork|tls|no https request reaches a server (the update check, the downloads)" \
    "QtMultimedia|multimedia|the sound effects stay silent"; do
    framework=${entry%%|*} entry=${entry#*|}
    kind=${entry%%|*} effect=${entry#*|}
    [ -d "$app/Contents/Frameworks/$framework.framework" ] || continue
    found=
    for file in "$app/Contents/PlugIns/$kind"/*.dylib; do
      if [ -f "$file" ] && is_macho "$file"; then
        found=1
        break
      fi
    done
    if [ -z "$found" ]; then
      bundle_missing+=("$framework.framework is in the bundle and no plug-in of Contents/PlugIns/$kind: $effect")
    fi
  done
  return 0
}

# bundle_parts_check APP PROGRAM FOLDER...: adds to bundle_missing what the
# program PROGRAM (its QML in FOLDER...) loads at run time and the bundle APP
# lacks, which its load commands do not name: the platform plug-in (without
# it Qt starts no program), and each QML module that its QML imports, with
# the plug-in its qmldir names. Both programs find them in APP's Contents
# (the menu-bar program through its qt.conf).
bundle_parts_check() {
  local app=$1 program=$2 module folder first second third rest plugin
  shift 2
  if ! is_macho "$app/Contents/PlugIns/platforms/libqcocoa.dylib"; then
    bundle_missing+=("$program: no platform plug-in (Contents/PlugIns/platforms/libqcocoa.dylib): it cannot start")
  fi
  while IFS= read -r module; do
    folder=Contents/Resources/qml/${module//.//}
    if [ ! -f "$app/$folder/qmldir" ]; then
      bundle_missing+=("$program: imports the QML module $module, which is not in the bundle ($folder)")
      continue
    fi
    while read -r first second third rest; do
      case $first in
        plugin) plugin=$second ;;
        optional) [ "$second" = plugin ] || continue; plugin=$third ;;
        *) continue ;;
      esac
      if ! [[ $plugin =~ ^[A-Za-z0-9_]+$ ]]; then
        bundle_missing+=("$program: the QML module $module names a plug-in that is not a name ($folder/qmldir)")
      elif ! is_macho "$app/$folder/lib$plugin.dylib"; then
        bundle_missing+=("$program: the QML module $module has no plug-in $folder/lib$plugin.dylib")
      fi
    done <"$app/$folder/qmldir"
  done < <(qml_imports "$@")
  return 0
}
