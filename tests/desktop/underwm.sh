#!/usr/bin/env bash
# Runs a program on an X server of its own (Xvfb) under a real window
# manager (openbox), on a screen of the size given.
#   underwm.sh WIDTHxHEIGHT program [argument ...]
# Exits with 77 (a skipped test) where the X server or the window manager
# is not installed; bash scripts/deps.sh installs them.
set -euo pipefail
size=$1
shift
for tool in Xvfb openbox xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (bash scripts/deps.sh installs xvfb, openbox and x11-utils)."
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/xvfb.bash"
start_xvfb "$size" "$work"
pids+=("$XVFB_PID")

HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start:"; cat "$work/openbox.log"; exit 1; }

QT_QPA_PLATFORM=xcb "$@"
