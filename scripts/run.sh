#!/usr/bin/env bash
# Installs what is missing, builds and starts TidoraClean.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh plain
exec build/bin/TidoraClean "$@"
