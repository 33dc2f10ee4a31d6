#!/usr/bin/env bash
# Time from starting a program to its window being mapped on the X display,
# RUNS times each (round robin, after one warm-up run); the first program is
# the yardstick, every other one must stay within twice its median.
#   startup-time.sh RUNS YARDSTICK PROGRAM...   (under an X server: xvfb-run)
set -euo pipefail
runs=$1
shift
programs=("$@")

once() { # program -> microseconds to the first mapped window
    local t0 t1 pid status
    t0=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && status=0 || status=$?
            echo "$1 ended before its window showed (exit status $status)" >&2
            return 1
        fi
        if (( $(date +%s%N) - t0 > 20000000000 )); then
            echo "no window from $1" >&2
            kill "$pid" 2>/dev/null || true
            return 1
        fi
    done
    t1=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(( (t1 - t0) / 1000 ))
}

declare -A times
for p in "${programs[@]}"; do
    once "$p" >/dev/null
done
for ((i = 0; i < runs; i++)); do
    for p in "${programs[@]}"; do
        times[$p]+="$(once "$p") "
    done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
minimum() { tr ' ' '\n' | grep . | sort -n | head -n 1; }
base=$(echo "${times[${programs[0]}]}" | median)
status=0
printf '%-45s %10s %10s %7s\n' program "median ms" "min ms" ratio
for p in "${programs[@]}"; do
    m=$(echo "${times[$p]}" | median)
    lo=$(echo "${times[$p]}" | minimum)
    ratio=$(awk -v a="$m" -v b="$base" 'BEGIN {printf "%.2f", a / b}')
    verdict=""
    if [ "$p" != "${programs[0]}" ] && (( m > 2 * base )); then
        verdict="  slower than twice the empty window"
        status=1
    fi
    printf '%-45s %10.1f %10.1f %7s%s\n' "$p" "$(awk -v x="$m" 'BEGIN {print x / 1000}')" \
        "$(awk -v x="$lo" 'BEGIN {print x / 1000}')" "$ratio" "$verdict"
done
exit $status
