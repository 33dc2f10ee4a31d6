#!/usr/bin/env bash
# Runs a program on an X server of its own (Xvfb), on a display the server
# picks itself: xvfb-run -a can hand two tests started at once the same one.
#   onxvfb.sh WIDTHxHEIGHT program [argument ...]
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number once it takes connections. Without
# -noreset it starts afresh whenever its last client leaves (the
# accessibility bus launcher does at once), refusing whoever connects then.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$work/display")
"$@"
