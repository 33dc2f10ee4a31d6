#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a Wine prefix of its own: a
# silent install into a temporary folder, what it lays out (programs, Qt,
# runtime, Start-menu entries, the uninstall entry), each installed program
# started from there with nothing else on the Wine path, on the windows
# platform under Xvfb, its icon on its window, a screenshot of each
# (<build>/installed-<program>.png; monitor's on the sample school), the
# installer's own window (<build>/installer-window.png), and a silent
# uninstall that keeps basa\copi and its files. Called by scripts/windows.sh.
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
for f in roster.exe gradebook.exe monitor.exe schoolserver.exe uninstall.exe README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
         Qt6PrintSupport.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libpq.dll platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll translations/qtbase_ru.qm; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done
[ -d "$folder/basa/copi" ] || fail "no basa\\copi"
# The guide as every Notepad shows it: UTF-8 with a byte-order mark, CR LF
# line ends; it tells of the installer and of a server's settings.
python3 -c '
import sys
text = open(sys.argv[1], "rb").read()
sys.exit(not text.startswith(b"\xef\xbb\xbf") or text.count(b"\n") != text.count(b"\r\n"))' "$folder/README.txt" ||
    fail "README.txt is not UTF-8 with a byte-order mark and CR LF line ends"
for words in "программу установки" 'в папку basa рядом с программами файл server.txt' \
             '%APPDATA%\postgresql\pgpass.conf' 'schoolserver.exe import basa\copi'; do
    tr -d '\r' < "$folder/README.txt" | tr '\n' ' ' | sed 's/  */ /g' | grep -qF "$words" ||
        fail "README.txt does not tell of \"$words\""
done
# The installed tool runs from there: its word on a server it cannot reach.
out=$(cd "$folder" && wine schoolserver.exe export 'C:\school-test\out' --database school --host 127.0.0.1 \
    --port 1 --user admin 2>&1 | tr -d '\r' || true)
echo "schoolserver.exe export: $out"
echo "$out" | grep -q '^127.0.0.1:1: ' || fail "schoolserver.exe did not run from the installed folder"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Школьный мониторинг знаний"
for entry in "Списки классов" "Успеваемость и посещаемость" "Мониторинг знаний учащихся" "Удалить программы"; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\""
done
# The programs carry every image of their icons, under the name Qt takes a
# window's icon from, and their shortcuts name them (the HasIconLocation
# flag of a shell link, 0x40 at byte 20).
icon_images() { # .ico .exe: the sizes of the icon's images the program lacks
    python3 -c '
import struct, sys
ico = open(sys.argv[1], "rb").read()
exe = open(sys.argv[2], "rb").read()
for i in range(struct.unpack_from("<H", ico, 4)[0]):
    width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
    if ico[offset:offset + size] not in exe:
        print(width or 256)
' "$1" "$2"
}
window_icon_is() { # .ico xprop-output: the window's 32-pixel icon is the .ico's
    python3 -c '
import re, struct, sys
ico = open(sys.argv[1], "rb").read()
for i in range(struct.unpack_from("<H", ico, 4)[0]):
    width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
    if width == 32:
        dib = ico[offset:offset + size]
header = struct.unpack_from("<I", dib)[0]
rows = [dib[header + 128 * y:header + 128 * (y + 1)] for y in range(32)][::-1]
ours = [struct.unpack_from("<I", row, 4 * x)[0] for row in rows for x in range(32)]
numbers = [int(n) for n in re.findall(r"\d+", open(sys.argv[2]).read().partition("=")[2])]
shown = []
while len(numbers) >= 2:
    w, h = numbers[:2]
    if (w, h) == (32, 32):
        shown = numbers[2:2 + 1024]
    numbers = numbers[2 + w * h:]
# Visible pixels alike, channel by channel, within rounding.
same = sum(1 for a, b in zip(ours, shown) if (a >> 24) < 128 or
           all(abs(((a >> s) & 255) - ((b >> s) & 255)) <= 8 for s in (0, 8, 16)))
sys.exit(len(shown) != 1024 or same < 1000)
' "$1" "$2"
}
for program in roster:"Списки классов" gradebook:"Успеваемость и посещаемость" monitor:"Мониторинг знаний учащихся"; do
    name=${program%%:*}
    missing=$(icon_images "$top/packaging/icons/school-$name.ico" "$folder/$name.exe")
    [ -z "$missing" ] || fail "$name.exe lacks its icon's images of" $missing "pixels"
    python3 -c 'import sys; sys.exit("IDI_ICON1".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
        "$folder/$name.exe" || fail "$name.exe has no icon named IDI_ICON1"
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
    # Wine hands the window's icon to X: the 32-pixel image of the program's.
    xprop -id "$id" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$work/$name.icon" 2>&1 || true
    window_icon_is "$top/packaging/icons/school-$name.ico" "$work/$name.icon" ||
        fail "$name's window does not show its icon"
    echo "$name: window \"$title\" $(xwininfo -id "$id" | sed -n 's/.*Width: \([0-9]*\)/\1/p' | head -1)x$(xwininfo -id "$id" | sed -n 's/.*Height: \([0-9]*\)/\1/p' | head -1)"
    sleep 2
    xwd -silent -id "$id" | xwdtopnm 2>/dev/null | pnmtopng > "$build/installed-$name.png"
    echo "  screenshot: $build/installed-$name.png"
done
wineserver -k
wineserver -w

echo "== the installer's window"
# Its title in Russian, its icon the suite's.
missing=$(icon_images "$top/packaging/icons/school-monitor.ico" "$setup")
[ -z "$missing" ] || fail "the installer lacks the suite's icon's images of" $missing "pixels"
title="Установка программы «Школьный мониторинг знаний»"
wine "$setup" >"$work/setup.log" 2>&1 &
pids+=($!)
# xdotool matches its pattern byte by byte: any bytes stand for « and ».
id=$(timeout 60 xdotool search --sync --onlyvisible --name "^${title//[«»]/.*}\$" 2>/dev/null | head -n 1) || true
if [ -z "$id" ]; then
    fail "the installer shows no window \"$title\""
    sed "s/^/  /" "$work/setup.log"
else
    sleep 2
    xwd -silent -id "$id" | xwdtopnm 2>/dev/null | pnmtopng > "$build/installer-window.png"
    echo "  screenshot: $build/installer-window.png"
fi
wineserver -k
wineserver -w

echo "== silent uninstall"
printf 'a record\r\n' >> "$folder/basa/copi/uhet.txt"
before=$(cd "$folder/basa/copi" && sha256sum ./*)
wine "$folder/uninstall.exe" /S
wineserver -w
for f in roster.exe gradebook.exe monitor.exe schoolserver.exe uninstall.exe Qt6Core.dll libpq.dll platforms; do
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
