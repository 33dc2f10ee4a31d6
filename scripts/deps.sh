#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test, and
# the further packages a script names.
#   bash scripts/deps.sh [package ...]
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth
          openbox x11-utils fonts-liberation fonts-crosextra-caladea fonts-wine libbenchmark-dev
          poppler-utils clang-format fuse3 bindfs "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
