#!/usr/bin/env bash
# The suite for 64-bit Windows, cross-built here with MinGW-w64 and tested
# under Wine, in build-win/:
#  1. Qt and libpq for Windows, built once into a cache (scripts/windows-qt.sh,
#     scripts/windows-libpq.sh);
#  2. the suite with its tests, Release, and every test run under Wine by
#     CTest (cmake/wine-run.in);
#  3. the portable ZIP and the installer, school-monitoring-<version>-setup.exe
#     (packaging/windows/installer.nsi);
#  4. the installer's test (packaging/windows/installer-test.sh).
#   bash scripts/windows.sh
# SCHOOL_CACHE  the cache of the Windows Qt and libpq (see their scripts)
# JOBS          parallel jobs (default: nproc)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
build=$top/build-win
start=$(date +%s)

bash "$top/scripts/deps.sh" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis \
    xvfb xauth x11-apps x11-utils xdotool netpbm locales
qt=$(bash "$top/scripts/windows-qt.sh" | tail -n 1)
echo "Windows Qt: $qt ($(( $(date +%s) - start )) s)"
libpq=$(bash "$top/scripts/windows-libpq.sh" | tail -n 1)
echo "Windows libpq: $libpq ($(( $(date +%s) - start )) s)"

cmake -S "$top" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt;$libpq" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
echo "Built ($(( $(date +%s) - start )) s); the tests under Wine:"
(cd "$build" && ctest --output-on-failure -j "$jobs")
# Each skip and the reason it gives.
grep -a -h -E '^SKIP|^[0-9]+/[0-9]+ Test .*Skipped' "$build/Testing/Temporary/LastTest.log" | sed 's/^/  /' || true

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
folder=$build/school-monitoring
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" --strip >/dev/null
(cd "$build" && rm -f school-monitoring-*-windows.zip && cpack -G ZIP >/dev/null)
zip=$build/school-monitoring-$version-windows.zip
setup=$build/school-monitoring-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFOLDER="$folder" -DOUTFILE="$setup" \
    "$top/packaging/windows/installer.nsi"
ls -l "$zip" "$setup"

bash "$top/packaging/windows/installer-test.sh" "$setup" "$build"
echo "Windows build, tests and installer passed in $(( $(date +%s) - start )) s."
