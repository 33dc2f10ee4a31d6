#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's qt6-base source, with
# Debian's patches, once, into a cache outside the repository; later runs
# reuse it. The host's Qt (qt6-base-dev) provides moc, rcc and uic, so both
# must be the same Debian version.
#   bash scripts/windows-qt.sh                 build unless cached; the last
#                                              line of output is the prefix
#   bash scripts/windows-qt.sh --print-prefix  print the prefix, build nothing;
#                                              exit 1 while it is not complete
# SCHOOL_CACHE  cache folder (default /var/cache/school-monitoring)
# JOBS          parallel build jobs (default: nproc)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
self=$top/scripts/windows-qt.sh
toolchain=$top/cmake/mingw-w64-x86_64.cmake

qt_version=6.4.2
triplet=x86_64-w64-mingw32
cache=${SCHOOL_CACHE:-/var/cache/school-monitoring}
prefix=$cache/qt-$qt_version-mingw64
marker=$prefix/.complete
work=$cache/build-qt-$qt_version-mingw64
jobs=${JOBS:-$(nproc)}

print_only=0
case "${1:-}" in
    --print-prefix) print_only=1 ;;
    "") ;;
    *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

# The marker names the qt6-base source version and the hashes of the files
# that decide the build, so a change to either rebuilds.
expected_marker() {
    local deb_version
    deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || return 1
    printf 'qt6-base %s\nbuild %s\n' "$deb_version" \
        "$(cat "$self" "$toolchain" | sha256sum | cut -d' ' -f1)"
}
is_complete() {
    local want
    want=$(expected_marker) || return 1
    [ -f "$marker" ] && [ "$(cat "$marker")" = "$want" ]
}

if [ $print_only = 1 ]; then
    echo "$prefix"
    is_complete
    exit
fi

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build
          qt6-base-dev qt6-translations-l10n dpkg-dev xz-utils perl)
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

deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case "$deb_version" in
    "$qt_version"+*) ;;
    *) echo "qt6-base-dev is $deb_version; this script builds Qt $qt_version" >&2; exit 1 ;;
esac

mkdir -p "$cache"
# One build at a time; a second caller waits and then finds the marker.
exec 9>"$cache/qt-$qt_version-mingw64.lock"
flock 9
if is_complete; then
    echo "$prefix"
    exit 0
fi

echo "Building Qt $deb_version for Windows in $work"
start=$(date +%s)
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/dl"

# Source entries for the Debian archives this machine installs from, in an apt
# configuration of their own so the system's lists stay as they are.
: > "$work/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]].*debian.*)$/deb-src\1/p' "$f" >> "$work/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && /(^|\n)URIs:[^\n]*debian/ &&
         !/(^|\n)Enabled:[ \t]*no/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' "$f" \
        > "$work/apt/sources.list.d/$(basename "$f")"
done
if ! cat "$work/apt/sources.list" "$work/apt/sources.list.d"/* 2>/dev/null | grep -q deb-src; then
    echo "No Debian archive in /etc/apt/sources.list{,.d} to fetch qt6-base from" >&2
    exit 1
fi
apt_opts=(-o Dir::Etc::SourceList="$work/apt/sources.list"
          -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
          -o Dir::State::Lists="$work/apt/lists"
          -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
          -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/dl" && apt-get "${apt_opts[@]}" source --download-only -qq "qt6-base=$deb_version")
dpkg-source -x "$work"/dl/qt6-base_*.dsc "$work/src" > "$work/dpkg-source.log" 2>&1

# The installed Qt chain-loads its toolchain file: keep a copy in the prefix.
mkdir -p "$prefix"
cp "$toolchain" "$prefix/mingw-w64-x86_64.cmake"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake_flags=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # Core, Gui, Widgets, PrintSupport and Test are what the suite links.
    -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    # FEATURE_opengl=OFF alone leaves dynamic OpenGL on, which does not build.
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF
    # MinGW-w64 has no wintab.h.
    -DFEATURE_tabletevent=OFF
    # Deployment tools would be target programs; the host has its own.
    -DFEATURE_androiddeployqt=OFF
    # The bundled third-party code, never the Linux system's.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_textmarkdownreader=OFF
    -DFEATURE_system_libb2=OFF
)
cmake -S "$work/src" -B "$work/build" "${cmake_flags[@]}" > "$work/configure.log" 2>&1 ||
    { tail -50 "$work/configure.log" >&2; exit 1; }
sed -n '/^-- Configure summary:/,/^-- Configuring done/p' "$work/configure.log" > "$prefix/configure-summary.txt"
# Qt's own headers warn by the thousand under MinGW: the log keeps them.
cmake --build "$work/build" -j "$jobs" > "$work/build.log" 2>&1 ||
    { grep -A30 '^FAILED:' "$work/build.log" | head -80 >&2; echo "Log: $work/build.log" >&2; exit 1; }
cmake --install "$work/build" > "$work/install.log"
for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll bin/Qt6Test.dll \
         plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll; do
    [ -f "$prefix/$f" ] || { echo "Not installed: $prefix/$f" >&2; exit 1; }
done

find "$prefix" -type f \( -name '*.dll' -o -name '*.exe' \) -exec $triplet-strip --strip-unneeded {} +
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm "$prefix/translations/"

expected_marker > "$marker"
rm -rf "$work"
echo "Built in $(( $(date +%s) - start )) s; $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
