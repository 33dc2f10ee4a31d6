#!/usr/bin/env bash
# Installs a build into a folder of its own and checks that each program
# carries no RPATH or RUNPATH and finds every library it needs.
#   runpath-test.sh <build folder>
set -euo pipefail
build=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cmake --install "$build" --prefix "$folder" >/dev/null
failures=0
for program in roster gradebook monitor; do
    paths=$(readelf -d "$folder/$program" | grep -E '\((RPATH|RUNPATH)\)' || true)
    [ -z "$paths" ] || { echo "FAIL: $program: $paths"; failures=$((failures + 1)); }
    missing=$(ldd "$folder/$program" | grep 'not found' || true)
    [ -z "$missing" ] || { echo "FAIL: $program: $missing"; failures=$((failures + 1)); }
done
[ $failures = 0 ] && echo "roster, gradebook, monitor: no RUNPATH, every library found."
exit $((failures > 0))
