#!/usr/bin/env bash
# Installs a build into a folder of its own and checks the school server's
# tools there: schoolserver without RUNPATH and with every library found,
# school-server.sh running the schoolserver beside it, and saying in one
# line when there is none.
#   server-tools-test.sh <build folder>
set -euo pipefail
build=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cmake --install "$build" --prefix "$folder" >/dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for f in schoolserver school-server.sh school-server.sql; do
    [ -f "$folder/$f" ] || fail "$f not installed"
done
[ -x "$folder/school-server.sh" ] || fail "school-server.sh not executable"
[ $failures = 0 ] || exit 1
paths=$(readelf -d "$folder/schoolserver" | grep -E '\((RPATH|RUNPATH)\)' || true)
[ -z "$paths" ] || fail "schoolserver: $paths"
missing=$(ldd "$folder/schoolserver" | grep 'not found' || true)
[ -z "$missing" ] || fail "schoolserver: $missing"

# Runs the installed script with no server to reach; its exit code, and its
# output in $out.
run() {
    set +e
    out=$(env -u SCHOOL_SERVER_TOOL PGHOST="$folder/no-server" PGPORT=1 bash "$folder/school-server.sh" "$@" 2>&1)
    local code=$?
    set -e
    return $code
}
code=0
run export school "$folder/out" || code=$?
# The installed schoolserver ran: its own word on the server it missed.
[ $code = 1 ] && echo "$out" | grep -q "^$folder/no-server:1: " || fail "export by the installed tool: $code: $out"
rm "$folder/schoolserver"
code=0
run import school "$folder/basa/copi" || code=$?
[ $code = 1 ] && [ "$(echo "$out" | wc -l)" = 1 ] && echo "$out" | grep -q "schoolserver is not beside" ||
    fail "without schoolserver: $code: $out"
[ $failures = 0 ] && echo "schoolserver and school-server.sh installed; the script runs the tool beside it."
exit $((failures > 0))
