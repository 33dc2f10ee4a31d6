#!/usr/bin/env bash
# Builds the suite and starts one program (monitor by default) from demo/,
# a folder of its own whose basa/copi holds the sample school.
#   bash scripts/run.sh [monitor|gradebook|roster]
set -euo pipefail
program=${1:-monitor}
case "$program" in monitor|gradebook|roster) ;; *) echo "usage: $0 [monitor|gradebook|roster]" >&2; exit 2;; esac
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
# The release preset of CMakePresets.json builds in build-run/.
(cd "$top" && cmake --preset release >/dev/null && cmake --build --preset release --target monitor gradebook roster)

demo="$top/demo"
mkdir -p "$demo/basa/copi"
cp -f "$top/build-run/bin/monitor" "$top/build-run/bin/gradebook" "$top/build-run/bin/roster" "$demo/"
# The sample goes only into the demo's own data directory, and only once:
# what is typed in the demo stays.
for f in spisok.txt uhet.txt; do
    [ -e "$demo/basa/copi/$f" ] || cp "$top/sample/$f" "$demo/basa/copi/$f"
done

echo "Starting $demo/$program (data: $demo/basa/copi)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$demo/$program"
fi
echo "No display found: starting on a virtual X display (xvfb-run); stop it with Ctrl+C." >&2
exec xvfb-run -a "$demo/$program"
