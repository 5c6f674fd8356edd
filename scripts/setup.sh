#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, when they are missing.
# Safe to run again: packages already installed are left alone and apt is not called at all.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libicu-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  fontconfig fonts-dejavu-core
  xvfb xauth xdotool imagemagick x11-utils poppler-utils
  libfann-dev
  libeigen3-dev
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
