#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh [plain|asan] [target...]
# plain: build/ (optimised, with debug info); asan: build-asan/ (AddressSanitizer + UBSan,
# optimised at -O1, benchmarks included).
# Without targets it builds everything; `programs` is everything but the tests.
# The compiler runs through ccache when it is installed; paths are hashed
# relative to the repository root, so worktrees and clones share the cache.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}
case "$kind" in
  plain) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)  dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DTIDORA_SANITIZE=ON -DTIDORA_BUILD_BENCH=ON) ;;
  *) echo "usage: $0 [plain|asan] [target...]" >&2; exit 2 ;;
esac
launcher=
if command -v ccache >/dev/null; then
  # The settings travel with the compiler command, so that a later
  # `ninja -C build` uses them too. The sloppiness lets ccache cache files
  # compiled with the precompiled header; the depend mode takes the headers
  # from the compiler's dependency file instead of running the preprocessor
  # again on a miss. Each result is also noted in <dir>/ccache-stats.log
  # (`CCACHE_STATSLOG=<that file> ccache --show-log-stats`).
  launcher="env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;CCACHE_DEPEND=1;CCACHE_STATSLOG=$PWD/$dir/ccache-stats.log"
  launcher+=";CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
fi
# Both builds are made for development and tests: they honour TIDORA_TOOLS_DIR
# (fake system tools), which a release build never does.
cmake -S . -B "$dir" -G Ninja -DTIDORA_WERROR=ON -DTIDORA_TOOL_OVERRIDE=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" "${flags[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# The files Qt's generators write are kept the same from one build to the
# next, so that the compiler cache serves them in a fresh clone too:
# qmlcachegen's C++ follows where the system places its memory (address
# randomisation, switched off for the build where the system allows it) and
# rcc records each resource's modification time (the last commit's instead).
export QT_HASH_SEED=0
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
"${fixed[@]}" cmake --build "$dir" -j"$jobs" "${targets[@]}"
