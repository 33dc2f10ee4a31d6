#!/usr/bin/env bash
# Builds the Debian package in build-pkg/ and runs lintian on it.
#   bash scripts/package.sh          build and check the .deb
#   bash scripts/package.sh --test   also install it on this machine, drive each
#                                    installed program, check the shared data
#                                    folder, time start-up, and remove it again
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
run_test=0
[ "${1:-}" = --test ] && run_test=1

packages=(dpkg-dev lintian file fakeroot gzip desktop-file-utils)
[ $run_test = 1 ] && packages+=(xdotool xvfb xauth util-linux)
bash scripts/deps.sh "${packages[@]}"

# Debian's build flags (hardening included); CMake does not read CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
# The package preset of CMakePresets.json builds in build-pkg/.
build=$top/build-pkg
cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f "$build"/school-monitoring_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/school-monitoring_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

desktop-file-validate "$build"/packaging/*.desktop
echo "lintian, every tag (O: overridden by the package, with the reason above it):"
lintian --display-info --show-overrides --fail-on none "$deb" | grep -v "^N:" || true
lintian --fail-on error,warning "$deb" >/dev/null
echo "lintian: no errors or warnings left."

if [ $run_test = 1 ]; then
    bash "$top/packaging/install-test.sh" "$deb" "$build"
fi
