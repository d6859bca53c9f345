#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the application need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # faster builds: compiler cache, linker
  ccache lld
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-5compat-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6
  qt6-qpa-plugins qt6-image-formats-plugins qt6-wayland
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qtquick-particles qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects qml6-module-qtmultimedia
  libqt6svg6 libqt6core5compat6
  # other libraries
  libplist-dev libssl-dev libarchive-dev
  # fonts: interface (rounded) and symbol glyphs
  fonts-quicksand fonts-inter fonts-material-design-icons-iconfont fonts-dejavu-core
  # screenshots under a virtual display, desktop trash stand-in
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libglib2.0-bin
  # benchmark comparison (du), fake tools in tests
  coreutils python3
  # administrator prompt on Linux (maintenance commands, removals from the Trash)
  pkexec polkitd
  # a private message bus for the udisks2 and file-manager tests (dbus-run-session),
  # vmstat beside the monitor benchmark
  dbus-daemon dbus-bin procps
  # duplicate finder benchmark peers
  jdupes rmlint
  # feed parser benchmark peer (xmllint)
  libxml2-utils
  # GLib's own reading of desktop files, the tests' oracle for the login items (tests only)
  libglib2.0-dev
  # the compile check against LLVM's standard library, the one macOS ships
  # (scripts/check-libcxx.sh)
  clang-19 libc++-19-dev libc++abi-19-dev
  # the check of the shell scripts (test scripts/shell-lint)
  shellcheck
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
