#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build and run, and the
# further packages a script names (the tests' own through scripts/test.sh).
#   bash scripts/deps.sh [package ...]
set -euo pipefail
# libpq-dev: the server store; postgresql-15: the server its tests start.
packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth
          fonts-liberation fonts-crosextra-caladea fonts-wine libpq-dev postgresql-15 "$@")
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The spreadsheet test reads the reports as a Russian desktop does.
if [[ " $* " == *" locales "* ]] && ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    echo "Generating the locale ru_RU.UTF-8"
    $SUDO sed -i 's/^# *ru_RU\.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
