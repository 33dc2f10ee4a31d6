#!/usr/bin/env bash
# Builds libpq, PostgreSQL's client library, for 64-bit Windows (MinGW-w64)
# from Debian's postgresql-15 source, once, into a cache outside the
# repository; later runs reuse it. Only the client library and its headers:
# no server, no OpenSSL, zlib, ICU, LDAP or GSSAPI (SCRAM needs none of them).
#   bash scripts/windows-libpq.sh                 build unless cached; the last
#                                                 line of output is the prefix
#   bash scripts/windows-libpq.sh --print-prefix  print the prefix, build nothing;
#                                                 exit 1 while it is not complete
# SCHOOL_CACHE  cache folder (default /var/cache/school-monitoring)
# JOBS          parallel build jobs (default: nproc)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
self=$top/scripts/windows-libpq.sh

triplet=x86_64-w64-mingw32
cache=${SCHOOL_CACHE:-/var/cache/school-monitoring}
prefix=$cache/libpq-15-mingw64
marker=$prefix/.complete
work=$cache/build-libpq-15-mingw64
jobs=${JOBS:-$(nproc)}

print_only=0
case "${1:-}" in
    --print-prefix) print_only=1 ;;
    "") ;;
    *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

# The marker names the source version and this script's hash, so a change
# to either rebuilds.
expected_marker() {
    local deb_version
    deb_version=$(dpkg-query -W -f='${Version}' libpq-dev 2>/dev/null) || return 1
    printf 'postgresql-15 %s\nbuild %s\n' "$deb_version" "$(sha256sum < "$self" | cut -d' ' -f1)"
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

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libpq-dev dpkg-dev make bison flex perl xz-utils)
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

mkdir -p "$cache"
# One build at a time; a second caller waits and then finds the marker.
exec 9>"$cache/libpq-15-mingw64.lock"
flock 9
if is_complete; then
    echo "$prefix"
    exit 0
fi

deb_version=$(dpkg-query -W -f='${Version}' libpq-dev)
echo "Building libpq $deb_version for Windows in $work"
start=$(date +%s)
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/dl"

# Source entries for the Debian archives this machine installs from, in an apt
# configuration of its own so the system's lists stay as they are.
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
apt_opts=(-o Dir::Etc::SourceList="$work/apt/sources.list"
          -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
          -o Dir::State::Lists="$work/apt/lists"
          -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
          -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/dl" && apt-get "${apt_opts[@]}" source --download-only -qq "postgresql-15=$deb_version")
dpkg-source -x "$work"/dl/postgresql-15_*.dsc "$work/src" > "$work/dpkg-source.log" 2>&1

cd "$work/src"
./configure --host=$triplet --prefix="$prefix" --without-readline --without-zlib --without-icu \
    --without-openssl --without-ldap --without-gssapi > "$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
for dir in src/include src/common src/port src/interfaces/libpq; do
    make -C "$dir" -j "$jobs" > "$work/make.log" 2>&1 || { tail -40 "$work/make.log" >&2; exit 1; }
done
make -C src/include install > "$work/install.log" 2>&1
make -C src/interfaces/libpq install >> "$work/install.log" 2>&1
for f in bin/libpq.dll lib/libpq.a include/libpq-fe.h include/postgres_ext.h; do
    [ -f "$prefix/$f" ] || { echo "Not installed: $prefix/$f" >&2; exit 1; }
done
# Server headers are not needed by a client.
rm -rf "$prefix/include/server"
$triplet-strip --strip-unneeded "$prefix/bin/libpq.dll"

expected_marker > "$marker"
cd /
rm -rf "$work"
echo "Built in $(( $(date +%s) - start )) s; $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
