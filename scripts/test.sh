#!/usr/bin/env bash
# Installs what is missing, then builds everything once - the programs, the
# development tools, the benchmarks and the whole test suite - under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/, optimised at
# -O1 so that the warnings that need optimisation are errors here too), and
# runs the suite. The plain build (build/) is left to scripts/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
rm -f build-asan/ccache-stats.log
echo "== asan build"
scripts/build.sh asan
ctest --test-dir build-asan --output-on-failure -j"$jobs"
if [ -f build-asan/ccache-stats.log ]; then
  echo "== ccache"
  CCACHE_STATSLOG=build-asan/ccache-stats.log ccache --show-log-stats | sed -n '/Hits/,/Misses/p'
fi
