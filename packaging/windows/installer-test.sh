#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a Wine prefix of its own: a
# silent install into a temporary folder, what it lays out (programs, Qt,
# runtime, Start-menu entries, the uninstall entry), each installed program
# started from there with nothing else on the Wine path, on the windows
# platform under Xvfb, a screenshot of each (<build>/installed-<program>.png;
# monitor's on the sample school), and a silent uninstall that keeps
# basa\copi and its files. Called by scripts/windows.sh.
#   installer-test.sh <setup.exe> <build folder>
set -euo pipefail
setup=$(realpath "$1")
build=$(realpath "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)

export WINEPREFIX=$build/wine-installer
export WINEDEBUG=-all
export LC_ALL=ru_RU.UTF-8
unset WINEPATH
rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
bash "$top/scripts/wine-prefix.sh" "$WINEPREFIX"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== silent install"
target='C:\school-test'
folder=$WINEPREFIX/drive_c/school-test
wine "$setup" /S "/D=$target"
wineserver -w
for f in roster.exe gradebook.exe monitor.exe uninstall.exe README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
         Qt6PrintSupport.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libpq.dll platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll translations/qtbase_ru.qm; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done
[ -d "$folder/basa/copi" ] || fail "no basa\\copi"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Школьный мониторинг знаний"
for entry in "Списки классов" "Успеваемость и посещаемость" "Мониторинг знаний учащихся" "Удалить программы"; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\""
done
# The programs carry their icons, and their shortcuts name them (the
# HasIconLocation flag of a shell link, 0x40 at byte 20).
for program in roster:"Списки классов" gradebook:"Успеваемость и посещаемость" monitor:"Мониторинг знаний учащихся"; do
    name=${program%%:*}
    for size in 48 128; do
        python3 -c 'import sys; sys.exit(open(sys.argv[1], "rb").read() not in open(sys.argv[2], "rb").read())' \
            "$top/packaging/icons/school-$name-$size.png" "$folder/$name.exe" ||
            fail "$name.exe carries no icon of $size pixels"
    done
    flags=$(od -An -tu4 -j20 -N4 "$menu/${program#*:}.lnk" 2>/dev/null | tr -d ' ')
    [ $(( ${flags:-0} & 64 )) -ne 0 ] || fail "the shortcut \"${program#*:}\" names no icon"
done
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\school-monitoring' /v InstallLocation \
    2>/dev/null | tr -d '\r' | grep -qF "$target" || fail "no uninstall entry naming $target"
echo "installed: $(du -sh "$folder" | cut -f1) in $target"
# The programs' wineserver, with its desktop, starts on the X display below.
wineserver -w

echo "== the installed programs, started from there"
cp "$top/sample/spisok.txt" "$top/sample/uhet.txt" "$folder/basa/copi/"
source "$top/tests/support/xvfb.bash"
start_xvfb 1280x800 "$work"
pids+=("$XVFB_PID")

# Starts an installed program and waits for its window; prints its X id.
start_program() { # program title
    (cd "$folder" && exec wine "$target\\$1.exe") >"$work/$1.log" 2>&1 &
    pids+=($!)
    local id
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1) || true
    echo "$id"
}
for program in roster:список gradebook:"Успеваемость и посещаемость" monitor:"Мониторинг знаний учащихся"; do
    name=${program%%:*}
    title=${program#*:}
    id=$(start_program "$name" "$title")
    if [ -z "$id" ]; then
        fail "$name shows no window \"$title\""
        sed 's/^/  /' "$work/$name.log"
        continue
    fi
    echo "$name: window \"$title\" $(xwininfo -id "$id" | sed -n 's/.*Width: \([0-9]*\)/\1/p' | head -1)x$(xwininfo -id "$id" | sed -n 's/.*Height: \([0-9]*\)/\1/p' | head -1)"
    sleep 2
    xwd -silent -id "$id" | xwdtopnm 2>/dev/null | pnmtopng > "$build/installed-$name.png"
    echo "  screenshot: $build/installed-$name.png"
done
wineserver -k
wineserver -w

echo "== silent uninstall"
printf 'a record\r\n' >> "$folder/basa/copi/uhet.txt"
before=$(cd "$folder/basa/copi" && sha256sum ./*)
wine "$folder/uninstall.exe" /S
wineserver -w
for f in roster.exe gradebook.exe monitor.exe uninstall.exe Qt6Core.dll libpq.dll platforms; do
    [ ! -e "$folder/$f" ] || fail "left after uninstall: $f"
done
[ ! -e "$menu" ] || fail "Start-menu folder left after uninstall"
[ "$(cd "$folder/basa/copi" 2>/dev/null && sha256sum ./*)" = "$before" ] || fail "basa\\copi changed by uninstall"
ls "$folder" "$folder/basa/copi"

if [ $failures -gt 0 ]; then
    echo "Installer test: $failures failures."
    exit 1
fi
echo "Installer test passed."
