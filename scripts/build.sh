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
. scripts/lib/compiler-cache.sh
# Each compiler run's result is also noted in <dir>/ccache-stats.log.
compiler_cache_settings "$PWD/$dir/ccache-stats.log"
# Both builds are made for development and tests: they honour TIDORA_TOOLS_DIR
# (fake system tools), which a release build never does.
cmake -S . -B "$dir" -G Ninja -DTIDORA_WERROR=ON -DTIDORA_TOOL_OVERRIDE=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" "${flags[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# What Qt's generators write stays the same from one build to the next; the
# build runs without address randomisation where the system allows it.
fixed_generator_output
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
"${fixed[@]}" cmake --build "$dir" -j"$jobs" "${targets[@]}"
