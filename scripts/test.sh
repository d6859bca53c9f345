#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice: once
# in the plain build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
for kind in plain asan; do
  echo "== $kind build"
  scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
