#!/usr/bin/env bash
# Installs what is missing, builds the programs in the plain build (the one
# scripts/run.sh starts; every library compiled optimised, warnings as
# errors) and builds and runs the whole test suite once, under
# AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
rm -f build/ccache-stats.log build-asan/ccache-stats.log
echo "== plain build (programs)"
scripts/build.sh plain programs
echo "== asan build"
scripts/build.sh asan
ctest --test-dir build-asan --output-on-failure -j"$jobs"
for dir in build build-asan; do
  if [ -f "$dir/ccache-stats.log" ]; then
    echo "== ccache, $dir"
    CCACHE_STATSLOG="$dir/ccache-stats.log" ccache --show-log-stats | sed -n '/Hits/,/Misses/p'
  fi
done
