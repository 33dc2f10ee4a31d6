#!/usr/bin/env bash
# Runs a program on an X server of its own (Xvfb, started by xvfb.bash).
#   onxvfb.sh WIDTHxHEIGHT program [argument ...]
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
cleanup() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/xvfb.bash"
start_xvfb "$size" "$work"
"$@"
