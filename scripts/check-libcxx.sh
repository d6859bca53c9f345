#!/usr/bin/env bash
# Compiles the programs' C++ against LLVM's standard library, the one macOS
# ships, and refuses what macOS 13.0 lacks.
#   scripts/check-libcxx.sh
#   scripts/check-libcxx.sh --self-test
#
# On macOS the programs are built with Apple's clang and libc++, not GCC and
# libstdc++: code that the Linux builds accept can fail there. This check
# compiles every C++ file of the programs and their libraries (not the tests,
# the benchmarks, the .mm files or the files Qt's generators write) with clang
# 19 and libc++ 19 from Debian (clang-19, libc++-19-dev), objects only,
# nothing linked, with -Wall -Wextra -Werror, in a build folder of its own,
# build-libcxx/. Besides that it:
# - declares unavailable, in a header forced into every file, the library
#   functions that Apple's libc++ makes available only after macOS 13.0 where
#   the argument types tell them apart (floating-point to_chars/from_chars),
#   and refuses by name those that the compiler cannot catch here (the table
#   below), each with the macOS version that brings it;
# - refuses by name, in the code that it does not compile (the .mm files,
#   every branch of #if that its preprocessor does not take, whatever the
#   condition, and the files that no compiled file includes), the calls whose
#   argument types decide (to_chars/from_chars, std::format …);
# - refuses by name the calls that Homebrew's Qt (6.9 and later) deprecates,
#   which stop a build with -Werror there;
# - tries every set of compiler options of the project (the tests' and the
#   benchmarks' too) on an empty file with clang and -Werror, so that an option
#   only GCC knows is found.
# Each error is printed with its file and line (for an error that the
# compiler reports inside a library header, the line of ours that leads
# there); the exit status is 1 when there is one, 2 when the tools are
# missing (scripts/install-deps.sh).
#
# --self-test shows each rule that the compiler does not apply by itself, and
# the naming of our line behind an error in a library header, refusing a
# planted case and letting the like that is allowed pass (the test
# scripts/check-libcxx-rules runs it); it compiles one planted file and
# preprocesses another with Qt's headers, nothing of the project.
#
# The work the compiler repeats is shared: the Qt headers are compiled once
# into the precompiled header every library reuses (tidora_pch), the files of a
# library are compiled in batches (the unity build), and the compiler cache
# keeps the objects between runs and clones, as in scripts/build.sh. Of the
# build only the precompiled header is made (and moc's output that a file
# includes); no library is put together.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
dir=build-libcxx
jobs=${JOBS:-$(nproc)}
cxx=clang++-19
self_test=0
case "${1:-}" in
  '') ;;
  --self-test) self_test=1 ;;
  *) echo "usage: $0 [--self-test]" >&2; exit 2 ;;
esac

missing=()
for tool in "$cxx" cmake ninja python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -f /usr/lib/llvm-19/include/c++/v1/version ] || missing+=(libc++-19-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-libcxx: missing ${missing[*]}: run scripts/install-deps.sh" >&2
  exit 2
fi
if [ "$self_test" -eq 1 ]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
mkdir -p "$dir"
# shellcheck source=scripts/lib/compiler-cache.sh
. scripts/lib/compiler-cache.sh

# write_if_changed FILE: writes the standard input to FILE only when it
# differs from what FILE holds, so that what depends on FILE is not made again.
write_if_changed() {
  cat >"$1.new"
  if cmp -s "$1.new" "$1"; then rm "$1.new"; else mv "$1.new" "$1"; fi
}

# ---- What Apple's libc++ brings only after macOS 13.0 --------------------
#
# Apple's headers mark each part of the library that lives in its shared
# library with the macOS version whose system library has it (libc++'s
# __configuration/availability.h); a program whose oldest macOS is 13.0 may
# use none of them. Debian's libc++ carries no such marks, so here:
#
#   floating-point std::to_chars (also reached by std::format,
#   std::format_to, std::vformat … of a float, double or long double)    13.3
#   floating-point std::from_chars (not in libc++ before LLVM 20)        26.0
#       declared unavailable in the header below: the compiler tells the
#       floating-point overloads from the integer ones, which are fine.
#   std::pmr: memory resources, polymorphic_allocator, the pmr
#   containers (<memory_resource>)                                       14.0
#       by name: Apple's headers leave it unmarked, so a Mac build passes
#       and the program fails to load on an older system.
#   std::print, std::println, std::vprint_unicode … (<print>)            15.0
#   the time-zone database: std::chrono::get_tzdb, locate_zone,
#   current_zone, zoned_time, time_zone, tzdb …                          15.4
#       by name.
#   std::stop_token, std::stop_source, std::stop_callback, std::jthread
#   (<stop_token>); parallel algorithms (<execution>, std::execution::par …)
#       by name: libc++ keeps them behind -fexperimental-library up to
#       LLVM 19, the version Apple's current compiler is built on. (Their
#       availability mark, 11.0, like atomic wait/notify, barrier, latch and
#       counting_semaphore, is no bar.)
#
# The rest of Apple's marks are no bar at 13.0 (filesystem 10.15,
# bad_optional_access and the like 10.13) or need nothing from the code (the
# headers fall back by themselves for verbose_abort, 13.3, make_exception_ptr,
# 15.0, and the key functions of bad_function_call and bad_expected_access,
# 15.4).
# Every object depends on this header.
header=$dir/apple-availability.h
write_if_changed "$header" <<'EOF'
// Written by scripts/check-libcxx.sh: the library functions that Apple's
// libc++ makes available only after macOS 13.0, declared unavailable so that
// a call with floating-point arguments fails here as it does on a Mac.
#pragma once
#ifdef __cplusplus
#include <charconv>
_LIBCPP_BEGIN_NAMESPACE_STD
#define TIDORA_MACOS(version) __attribute__((unavailable("only from macOS " version "; the programs run on macOS 13.0")))
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, float);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, double);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, long double);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, float, chars_format);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, double, chars_format);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, long double, chars_format);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, float, chars_format, int);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, double, chars_format, int);
TIDORA_MACOS("13.3") to_chars_result to_chars(char *, char *, long double, chars_format, int);
#if _LIBCPP_VERSION < 200000
// libc++ 19 has no floating-point from_chars at all; a call picks the
// integer overloads and fails with "call to deleted function". These name
// the reason instead.
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, float &);
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, double &);
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, long double &);
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, float &, chars_format);
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, double &, chars_format);
TIDORA_MACOS("26.0") from_chars_result from_chars(const char *, const char *, long double &, chars_format);
#endif
#undef TIDORA_MACOS
_LIBCPP_END_NAMESPACE_STD
#endif
EOF

# Refused by name: <regular expression>|<why>. Comments and string literals
# are not searched; each "::" also takes the spaces and line breaks C++
# allows around it (std :: pmr). std::pmr's rule takes pmr:: alone too (after
# `using namespace std;`, or a namespace alias of it).
refusals=$(cat <<'EOF'
\bstd::pmr\b|\bpmr::|\bnamespace\s+pmr\b|#\s*include\s*<memory_resource>|std::pmr is in Apple's libc++ only from macOS 14.0 (unmarked: a Mac build passes, the program fails to load)
\bstd::(print|println|vprint_unicode|vprint_nonunicode)\b|#\s*include\s*<print>|std::print is in Apple's libc++ only from macOS 15.0
\b(get_tzdb|get_tzdb_list|reload_tzdb|locate_zone|current_zone|zoned_time)\b|\bchrono::(tzdb|tzdb_list|time_zone|time_zone_link|remote_version|nonexistent_local_time|ambiguous_local_time)\b|the time-zone database is in Apple's libc++ only from macOS 15.4
\bstd::(stop_token|stop_source|stop_callback|jthread|nostopstate)\b|#\s*include\s*<stop_token>|std::stop_token and std::jthread are experimental in libc++ up to LLVM 19 (Apple's current compiler): use StopToken/StopSource (core/stoprequest.h)
\bstd::execution\b|#\s*include\s*<execution>|parallel algorithms are experimental in libc++ up to LLVM 19 (Apple's current compiler)
\bQt::(UTC|LocalTime|OffsetFromUTC|TimeZone)\b|\b(setTimeSpec|toTimeSpec|setOffsetFromUtc)\s*\(|Qt 6.9 deprecates the Qt::TimeSpec forms of QDateTime and QDate: use QTimeZone (QTimeZone::utc()) or no time spec for local time
EOF
)
# Refused by name only in the code that this check does not compile: the .mm
# files, every branch of #if, #ifdef, #elif and #else that the preprocessor
# does not take here, whatever its condition (Q_OS_MACOS, __APPLE__,
# Q_OS_APPLE, the #else of a Linux-only branch, !defined(Q_OS_LINUX) …), and
# the files that no compiled file includes. The preprocessor itself says
# which lines it took: each file of ours with such a name is looked up in the
# preprocessed output of the compiled files (clang -E). Elsewhere the header
# above lets the compiler tell the floating-point forms from the integer
# ones; in code it does not compile nothing can.
unseen_refusals=$(cat <<'EOF'
\b(to_chars|from_chars)\b|floating-point to_chars is in Apple's libc++ only from macOS 13.3, from_chars from 26.0, and this code is not compiled here to tell them from the integer forms: use QByteArray::number and QByteArray::toDouble
\bstd::(format|format_to|format_to_n|formatted_size|vformat|vformat_to)\b|std::format of a floating-point value needs to_chars, in Apple's libc++ only from macOS 13.3, and this code is not compiled here to tell: use QString::number or QString::arg
EOF
)

failed=0
logs=("$dir/names.log" "$dir/compile.log" "$dir/options.log")
rm -f "${logs[@]}"

# ---- Names ------------------------------------------------------------------
# check_names UNITS FILE...: the rules above on each FILE, every finding
# printed as "<file>:<line>: error: …"; status 1 when there is one. UNITS is
# a JSON list of the compiled files, each {"source", "directory",
# "arguments", "files"} (the compiler's arguments, and the files of ours it
# is made of), written by the compile step below: where a
# FILE holds a name refused in unseen code, the units that may include it are
# run through the preprocessor to tell which of its lines they compile.
check_names() {
  REFUSALS=$refusals UNSEEN_REFUSALS=$unseen_refusals JOBS=$jobs python3 - "$@" <<'EOF'
import bisect, concurrent.futures, json, os, re, subprocess, sys

def code_only(text):
    """The text with comments and string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(')' + m.group(1) + '"', i + m.end())
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)

def table(name):
    rules = []
    for line in os.environ[name].splitlines():
        pattern, why = line.rsplit('|', 1)
        rules.append((re.compile(pattern.replace('::', r'\s*::\s*')), why))
    return rules

def findings(code, rules):
    """(line, text, why) of every match of the rules in the code, by the line
    where the match starts (a match may run over line breaks)."""
    starts = [0] + [m.end() for m in re.finditer('\n', code)]
    seen, found = set(), []
    for pattern, why in rules:
        for m in pattern.finditer(code):
            line = bisect.bisect_right(starts, m.start())
            if (line, why) not in seen:
                seen.add((line, why))
                found.append((line, ' '.join(m.group(0).split()), why))
    return found

CONDITIONAL = re.compile(r'\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef|else|endif)\b')

def branch_starts(lines):
    """For each line (1-based), the first line after the conditional directive
    (#if … #endif) before it: the lines from there to it lie in one branch."""
    starts, start, continued, conditional = [0], 1, False, False
    for number, line in enumerate(lines, 1):
        if not continued:
            conditional = bool(CONDITIONAL.match(line))
        continued = line.endswith('\\')
        starts.append(start)
        if conditional and not continued:
            start = number + 1
    return starts

MARKER = re.compile(r'^# (\d+) "((?:[^"\\]|\\.)*)"')

def preprocess(unit):
    """The lines of each file that the preprocessor turned into code for the
    unit: {real path: {line, …}}, and an error text when it failed."""
    args, i = [], 0
    raw = unit['arguments']
    while i < len(raw):
        a = raw[i]
        if a in ('-o', '-MT', '-MF', '-MQ'):
            i += 2
            continue
        if a not in ('-c', '-MD', '-MMD'):
            args.append(a)
        i += 1
    # -dD prints each #define where it stands: a macro at the head of a branch
    # that is taken (its continuation lines too) reads as compiled.
    run = subprocess.run(args + ['-E', '-fkeep-system-includes', '-dD', '-o', '-'], cwd=unit['directory'],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors='replace')
    lines, current, number = {}, None, 0
    for text in run.stdout.splitlines():
        m = MARKER.match(text)
        if m:
            number = int(m[1])
            name = re.sub(r'\\(.)', r'\1', m[2])
            current = lines.setdefault(os.path.realpath(os.path.join(unit['directory'], name)), set())
            continue
        if current is not None and text.strip():
            current.add(number)
        number += 1
    error = None
    if run.returncode != 0:
        error = (run.stderr.strip().splitlines() or ['(no message)'])[0]
    return lines, error

units_file, paths = sys.argv[1], sys.argv[2:]
units = json.load(open(units_file)) if units_file and os.path.isfile(units_file) else []
rules, unseen_rules = table('REFUSALS'), table('UNSEEN_REFUSALS')
found = 0
candidates = {}
for path in paths:
    if not os.path.isfile(path):
        continue
    with open(path, encoding='utf-8', errors='replace') as f:
        code = code_only(f.read())
    for line, text, why in findings(code, rules):
        print(f'{path}:{line}: error: {text}: {why}')
        found += 1
    unseen = findings(code, unseen_rules)
    if not unseen:
        continue
    if path.endswith('.mm'):
        for line, text, why in unseen:
            print(f'{path}:{line}: error: {text}: {why}')
            found += 1
    else:
        candidates[os.path.realpath(path)] = (path, code.split('\n'), unseen)

# The units to run through the preprocessor: those made of a file that holds
# such a name, and every unit when a file that holds one is made into none
# of them (a header: any unit may include it).
contents = [{os.path.realpath(os.path.join(u['directory'], f)) for f in u['files']} for u in units]
chosen = [u for u, c in zip(units, contents) if c & candidates.keys()]
if any(not any(p in c for c in contents) for p in candidates):
    chosen = units
compiled = {}
if candidates and chosen:
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get('JOBS') or 1)) as pool:
        for unit, (lines, error) in zip(chosen, pool.map(preprocess, chosen)):
            if error:
                print(f"{unit['source']}: error: the preprocessor fails on it here, so the lines it compiles are not known: {error}")
                found += 1
            for real, numbers in lines.items():
                compiled.setdefault(real, set()).update(numbers)
for real, (path, lines, unseen) in sorted(candidates.items()):
    numbers, starts = compiled.get(real, set()), branch_starts(lines)
    for line, text, why in unseen:
        # Compiled when the preprocessor made code of a line of its branch up
        # to it (a call that a macro's arguments carry over several lines
        # comes out on the macro's first line).
        if not any(n in numbers for n in range(starts[line], line + 1)):
            print(f'{path}:{line}: error: {text}: {why}')
            found += 1
sys.exit(1 if found else 0)
EOF
}

# summarize ROOT BUILD LOG...: the error lines of the logs, each once. An
# error that the compiler reports in a file not of ours (outside ROOT, or in
# the build folder BUILD: a library header, the header above) is named
# instead by the line of ours that leads there: the first note after it at
# a line of ours ("in instantiation of … requested here", "… required
# here"), else the innermost file of ours that includes the header.
summarize() {
  python3 - "$@" <<'EOF'
import os, re, sys
root, build = (os.path.normpath(os.path.abspath(p)) for p in sys.argv[1:3])
diagnostic = re.compile(r'^(?P<file>[^ :]+):(?P<line>[0-9]+)(?::(?P<column>[0-9]+))?: (?P<kind>fatal error|error|warning|note): (?P<text>.*)$')
included = re.compile(r'^In file included from (?P<file>[^ :]+):(?P<line>[0-9]+):$')

def ours(path):
    path = os.path.normpath(path)
    return path.startswith(root + os.sep) and not path.startswith(build + os.sep)

def place(m):
    return m['file'] + ':' + m['line'] + (':' + m['column'] if m['column'] else '')

found = set()
for log in sys.argv[3:]:
    try:
        lines = open(log, errors='replace').read().splitlines()
    except OSError:
        continue
    for i, line in enumerate(lines):
        if line.startswith('FAILED:') or re.match(r'^[^ ]+: error: the compiler options', line):
            found.add(line)
            continue
        m = diagnostic.match(line)
        if not m or m['kind'] not in ('error', 'fatal error'):
            continue
        if not os.path.isabs(m['file']) or ours(m['file']):
            found.add(line)
            continue
        caller = None
        for later in lines[i + 1:]:
            n = diagnostic.match(later)
            if later.startswith('FAILED:') or (n and n['kind'] != 'note'):
                break
            if n and ours(n['file']):
                caller = n
                break
        if caller is None:
            for earlier in reversed(lines[:i]):
                n = included.match(earlier)
                if not n:
                    break
                if ours(n['file']):
                    caller = n
                    break
        if caller is None:
            found.add(line)
        else:
            found.add(f"{place(caller)}: {m['kind']}: {m['text']} (reported in {os.path.normpath(m['file'])})")
print(''.join(l + '\n' for l in sorted(found)), end='')
EOF
}

if [ "$self_test" -eq 1 ]; then
  # Each planted file marks the lines that must be refused with "// refused"
  # (comments are not searched: the mark changes nothing); every other line
  # must pass. The calls allowed beside them are the ones the compiler
  # checks by itself.
  planted=$dir/planted
  mkdir -p "$planted"
  cat >"$planted/pmr.cpp" <<'EOF'
#include <vector>
using namespace std;
pmr::vector<int> numbers; // refused
pmr ::vector<int> spaced; // refused
std :: pmr :: vector<int> spacedQualified; // refused
pmr // refused
    ::vector<int> broken;
namespace memory = std::pmr; // refused
std::vector<int> plain;
EOF
  # The platform is Qt's to tell (Q_OS_LINUX, Q_OS_MACOS …), as in the
  # programs; the preprocessor says which lines it takes.
  cat >"$planted/macos.cpp" <<'EOF'
#include <QtCore/qglobal.h>
#include <charconv>
#include <format>
#include <string>
#include "apple.h"
void write(char *first, char *last, double value, int count)
{
    std::to_chars(first, last, count);
#if defined(Q_OS_MACOS)
    std::to_chars(first, last, value); // refused
#elif defined(Q_OS_WIN)
    std::to_chars(first, last, count); // refused
#else
    std::to_chars(first, last, count);
#endif
#ifndef Q_OS_MACOS
    std::to_chars(first, last, count);
#else
    std::from_chars(first, last, value); // refused
#endif
#if !defined(Q_OS_DARWIN) && defined(Q_OS_LINUX)
    std::to_chars(first, last, count);
#elif 1
    (void)std::format("{}", value); // refused
#endif
#ifdef __APPLE__
#if 1
    to_chars(first, last, value); // refused
#endif
#endif
#ifdef Q_OS_LINUX
    std::to_chars(first, last, count);
#else
    std::to_chars(first, last, value); // refused
#endif
#if !defined(Q_OS_LINUX)
    std::to_chars(first, last, value); // refused
#endif
#ifdef Q_OS_APPLE
    (void)std::format("{}", value); // refused
#endif
#if defined(Q_OS_UNIX) && \
    defined(Q_OS_LINUX)
    Q_UNUSED(
        std::to_chars(first, last, count));
#endif
#ifdef Q_OS_LINUX
#define WRITE_COUNT(f, l, v) \
    std::to_chars(f, l, v)
    WRITE_COUNT(first, last, count);
#endif
    (void)std::format("{}", count);
}
EOF
  cat >"$planted/apple.h" <<'EOF'
#pragma once
#include <charconv>
inline void writeHeader(char *first, char *last, double value, int count)
{
    std::to_chars(first, last, count);
#ifdef Q_OS_DARWIN
    std::to_chars(first, last, value); // refused
#endif
}
EOF
  # A header that no compiled file includes: nothing of it is compiled.
  cat >"$planted/orphan.h" <<'EOF'
#pragma once
#include <format>
#include <string>
inline std::string orphan(double value) { return std::format("{}", value); } // refused
EOF
  cat >"$planted/bridge.mm" <<'EOF'
#include <charconv>
double parse(const char *first, const char *last)
{
    double value = 0;
    std::from_chars(first, last, value); // refused
    return value; // from_chars here
}
EOF
  # A call that compiles here and not on a Mac, inside a library header.
  cat >"$planted/format.cpp" <<'EOF'
#include <format>
#include <string>
std::string show(double value)
{
    return std::format("{}", value); // refused
}
EOF
  printf '#include "%s"\n' "$planted/format.cpp" >"$planted/unity_0_cxx.cxx"

  # The names refused (macos.cpp compiled as a file of the programs is, with
  # Qt's headers), and the line named behind the compile error.
  if ! qt_flags=$(pkg-config --cflags Qt6Core); then
    echo "check-libcxx: missing Qt's headers (pkg-config Qt6Core): run scripts/install-deps.sh" >&2
    exit 2
  fi
  # shellcheck disable=SC2086 # the flags are words
  python3 - "$planted" "$cxx" "$header" $qt_flags >"$dir/units.json" <<'EOF'
import json, sys
planted, cxx, header, flags = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
print(json.dumps([{'source': f'{planted}/macos.cpp', 'directory': planted, 'files': [f'{planted}/macos.cpp'],
                   'arguments': [cxx, '-std=c++20', '-stdlib=libc++', '-fPIC', *flags, '-include', header,
                                 '-c', f'{planted}/macos.cpp', '-o', f'{planted}/macos.o']}]))
EOF
  check_names "$dir/units.json" "$planted/pmr.cpp" "$planted/macos.cpp" "$planted/apple.h" "$planted/orphan.h" \
    "$planted/bridge.mm" >"$dir/names.log" || true
  "$cxx" -std=c++20 -stdlib=libc++ -include "$header" -Wall -Wextra -Werror -fsyntax-only \
    "$planted/unity_0_cxx.cxx" >"$dir/compile.log" 2>&1 || true
  summarize "$planted" "$dir/build" "$dir/compile.log" >"$dir/summary.log"
  cat "$dir/names.log" "$dir/summary.log"
  marked=$(grep -n 'refused$' "$planted/pmr.cpp" "$planted/macos.cpp" "$planted/apple.h" "$planted/orphan.h" \
    "$planted/bridge.mm" "$planted/format.cpp" | cut -d: -f1,2 | sort)
  reported=$(cat "$dir/names.log" "$dir/summary.log" | cut -d: -f1,2 | sort -u)
  if [ "$marked" != "$reported" ]; then
    echo "check-libcxx self-test: FAILED"
    echo "refused lines planted:"
    printf '%s\n' "$marked"
    echo "lines reported:"
    printf '%s\n' "$reported"
    exit 1
  fi
  echo "check-libcxx self-test: each of the $(printf '%s\n' "$marked" | wc -l) planted lines refused, and nothing else"
  exit 0
fi

sources=()
while IFS= read -r -d '' file; do
  sources+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.mm' ':!:tests/' ':!:bench/')
# ---- Compiling --------------------------------------------------------------
# As scripts/build.sh: the compiler cache shared between worktrees and clones.
compiler_cache_settings "$root/$dir/ccache-stats.log"
# Qt's code generator of a library (moc) waits, by CMake's default, for the
# libraries it links, that is for every object of theirs, those made of
# generated code too; here it waits for nothing: the objects of our files
# need only the code generated for their own library.
write_if_changed "$dir/project-include.cmake" <<'EOF'
# Written by scripts/check-libcxx.sh: read after project().
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
EOF
# The tests and benchmarks are configured (for their compiler options) but
# not compiled. TIDORA_TOOL_OVERRIDE as in scripts/build.sh, which the tests
# need to be configured without a warning.
configure=(cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER="$cxx"
  "-DCMAKE_CXX_FLAGS=-stdlib=libc++ -include $root/$header -Xclang -fno-pch-timestamp"
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  -DCMAKE_PROJECT_INCLUDE="$root/$dir/project-include.cmake"
  -DTIDORA_WERROR=ON -DTIDORA_TOOL_OVERRIDE=ON -DTIDORA_BUILD_TESTS=ON -DTIDORA_BUILD_BENCH=ON)
# A build folder configured with these settings reconfigures itself when a
# CMakeLists.txt changes; CMake runs here only when the settings do.
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/configure.args" 2>/dev/null)" != "${configure[*]}" ]; then
  "${configure[@]}" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
  echo "${configure[*]}" >"$dir/configure.args"
fi

# As scripts/build.sh: the files Qt's generators write stay the same from one
# run to the next, so that the compiler cache serves them.
fixed_generator_output
rm -f "$dir/ccache-stats.log"
# The objects of our own files in the programs and their libraries: each file
# of ours outside tests/ and bench/, and each unity batch made of such files
# (not the batches of QML code), of a target outside tests/ and bench/. The
# build makes the precompiled header, and runs moc only for a target with a
# file that includes moc's output (ninja first brings the build folder up to
# date with the CMakeLists.txt files); then each object is compiled on its
# own, all of them whatever fails, so that every error shows in one run.
rm -f "$dir/units.json"
if ! env "${ccache_env[@]}" python3 - "$root" "$dir" "$jobs" ${launcher:+ccache} 2>&1 <<'EOF' | tee "$dir/compile.log"
import concurrent.futures, json, os, re, shlex, subprocess, sys
root, build, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
wrapper = sys.argv[4:]
build_rel = os.path.relpath(build, root) + '/'

def ours(path):
    return not os.path.relpath(path, root).startswith(('..', 'tests/', 'bench/', build_rel))

def ninja(*targets):
    run = subprocess.run(['ninja', '-C', build, '--quiet', *targets], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    # lrelease's notes on the translations it writes are left out.
    noise = re.compile(r"^(Updating '.*\.qm'\.\.\.|    (Generated|Ignored) [0-9]+ .*)$")
    print(''.join(l for l in run.stdout.splitlines(True) if not noise.match(l)), end='', flush=True)
    return run.returncode == 0

ninja('build.ninja')
units = []
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    source = entry['file']
    args = shlex.split(entry['command'])
    output = os.path.relpath(os.path.join(entry['directory'], args[args.index('-o') + 1]), build)
    target = re.match(r'(?:.*/)?CMakeFiles/([^/]+)\.dir/', output)
    if output.startswith(('tests/', 'bench/')) or not target:
        continue
    # The files the object is made of: a unity batch's, or the source itself.
    files = [source]
    if source.startswith(build + '/'):
        if '/Unity/' not in source:
            continue
        files = re.findall(r'#include "([^"]+)"', open(source).read())
        if not files or not all(ours(p) for p in files):
            continue
    elif not ours(source):
        continue
    units.append((entry['directory'], args, os.path.relpath(source, root), target.group(1), files))

# What the names check runs through the preprocessor (check_names).
json.dump([{'source': os.path.join(root, source), 'directory': directory, 'arguments': args, 'files': files}
           for directory, args, source, _, files in units], open(os.path.join(build, 'units.json'), 'w'))

# The precompiled header, and moc's output where a file of ours includes it.
needed = {os.path.relpath(a[a.index('-include-pch') + 2], build) for _, a, _, _, _ in units if '-include-pch' in a}
includes_moc = re.compile(r'^\s*#\s*include\s*"(moc_[^"]*|[^"]*\.moc)"', re.M)
for _, _, _, target, files in units:
    if any(includes_moc.search(open(f, errors='replace').read()) for f in files):
        needed.add(target + '_autogen')
if not ninja(*sorted(needed)):
    sys.exit(1)

def compile(unit):
    directory, args, source, _, _ = unit
    run = subprocess.run(wrapper + args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, run.returncode, run.stdout

failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for source, status, output in pool.map(compile, units):
        print(output, end='', flush=True)
        if status != 0:
            failed += 1
            print(f'FAILED: {source}', flush=True)
print(f'check-libcxx: {len(units)} files compiled, {failed} failed', flush=True)
sys.exit(1 if failed else 0)
EOF
then
  failed=1
fi

# ---- Names ------------------------------------------------------------------
# After the compiling: the preprocessor runs with the build's precompiled
# header and moc's output, where a file holds a name refused in code that is
# not compiled.
rm -f "$dir/names.log"
if ! check_names "$dir/units.json" "${sources[@]}" >"$dir/names.log"; then
  failed=1
fi
cat "$dir/names.log"

# ---- Compiler options -------------------------------------------------------
# Every distinct set of options of the project's compile commands (sources,
# outputs, definitions, include folders and precompiled headers aside), tried
# on an empty file.
if ! python3 - "$dir" >"$dir/options.log" <<'EOF'
import json, os, shlex, subprocess, sys
build = sys.argv[1]
with_value = {'-o', '-c', '-MT', '-MF', '-isystem', '-include', '-x'}
sets = {}
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    args = shlex.split(entry['command'])
    cxx, options, i = args[0], [], 1
    while i < len(args):
        a = args[i]
        if a in with_value:
            i += 2
            continue
        if a == '-Xclang':
            i += 2  # -Xclang -include-pch -Xclang <file> and the like
            continue
        if not (a.startswith(('-D', '-I', '-MD')) or not a.startswith('-')):
            options.append(a)
        i += 1
    # Named after a file of ours where one has these options.
    example = os.path.relpath(entry['file'])
    if tuple(options) not in sets or sets[tuple(options)].startswith(build + '/'):
        sets[tuple(options)] = example
failed = 0
for options, example in sorted(sets.items()):
    run = subprocess.run([cxx, *options, '-fsyntax-only', '-x', 'c++', '-'], input='', capture_output=True, text=True)
    if run.returncode != 0:
        failed += 1
        print(f'{example}: error: the compiler options of this file fail with clang:')
        print('    ' + ' '.join(options))
        print(''.join('    ' + l + '\n' for l in (run.stderr.strip() or '(no message)').splitlines()), end='')
sys.exit(1 if failed else 0)
EOF
then
  failed=1
fi
cat "$dir/options.log"

if [ "$failed" -ne 0 ]; then
  echo
  echo "check-libcxx: errors (file and line):"
  summarize "$root" "$dir" "${logs[@]}"
  echo "check-libcxx: FAILED (the whole output is in $dir/names.log, compile.log and options.log)"
  exit 1
fi
echo "check-libcxx: every file compiles with $cxx and libc++; nothing that macOS 13.0 lacks is used"
