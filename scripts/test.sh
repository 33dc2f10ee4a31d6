#!/usr/bin/env bash
# Builds the suite with its tests and runs them all, then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer: the presets debug
# (build-test/) and asan (build-asan/) of CMakePresets.json; then the
# Windows build and its tests under Wine (scripts/windows.sh, build-win/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Besides what builds and runs the suite: the format check, the tools the
# tests read files with (PDF, a FUSE mount, a spreadsheet in a Russian
# locale), a window manager with its X tools, and a screen reader's client
# library with the accessibility bus and a keyboard for it.
bash "$top/scripts/deps.sh" clang-format poppler-utils fuse3 bindfs libreoffice-calc-nogui locales openbox x11-utils \
    python3-pyatspi at-spi2-core dbus xdotool
jobs=$(nproc)
# Presets are read from the working directory.
cd "$top"

# The sources keep the repository's format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

for preset in debug asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
# The Windows build under Wine: its tests, the packages and the installer.
bash "$top/scripts/windows.sh"
echo "All tests passed."
