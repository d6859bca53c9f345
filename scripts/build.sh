#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh [plain|asan]
# plain: build/ (optimised, with debug info); asan: build-asan/ (AddressSanitizer + UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
jobs=$(nproc)
case "$kind" in
  plain) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)  dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DTIDORA_SANITIZE=ON -DTIDORA_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [plain|asan]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DTIDORA_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
