#!/usr/bin/env bash
# Makes a 64-bit Wine prefix for the suite's Windows programs, once; later
# calls find it made.
#   bash scripts/wine-prefix.sh <prefix>
# Windows has the font families the windows name; Wine lacks them, and its
# own Tahoma draws Cyrillic wrongly ("ЗЗОД" for "ВВОД"). The prefix maps
# them to Debian's metric-compatible faces, as the programs do on Linux, and
# gathers those faces in C:\school-fonts for the offscreen platform.
set -euo pipefail
prefix=$1
marker=$prefix/.school-prefix
[ -f "$marker" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$marker" ] && exit 0

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko to offer to install: nothing here needs them.
WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot --init >/dev/null 2>&1 || true
# The registry reaches its files once the prefix's wineserver has ended.
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }

fonts=$prefix/drive_c/school-fonts
mkdir -p "$fonts"
for face in /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf \
            /usr/share/fonts/truetype/liberation/LiberationSerif-*.ttf \
            /usr/share/fonts/truetype/crosextra/Caladea-*.ttf; do
    [ -f "$face" ] && ln -sf "$face" "$fonts/"
done

reg=$prefix/school-fonts.reg
cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS Sans Serif"="Liberation Sans"
"Microsoft Sans Serif"="Liberation Sans"
"Arial"="Liberation Sans"
"Tahoma"="Liberation Sans"
"Georgia"="Caladea"
REG
wine regedit /S "$(winepath -w "$reg")"
wineserver -w
touch "$marker"
