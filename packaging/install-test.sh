#!/usr/bin/env bash
# Installs the .deb on this machine, drives each installed program from its
# installed path (offscreen) as members of the users group and as another
# user, checks the files in the installed data folder, times start-up, and
# removes the package. Called by scripts/package.sh --test.
set -euo pipefail
deb=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
folder=/opt/school-monitoring
data=$folder/basa/copi

if dpkg-query -W -f='${Status}' school-monitoring 2>/dev/null | grep -q installed || [ -e "$folder" ]; then
    echo "school-monitoring is installed or $folder exists: remove it before the package test." >&2
    exit 1
fi

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
    dpkg --purge school-monitoring >/dev/null 2>&1 || true
    # The test's own records: the package leaves a data folder it did not make.
    rm -rf "$folder" "$work"
}
trap cleanup EXIT
cp "$build/packaging-tests/libschooldrive.so" "$work/"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== install"
dpkg -i "$deb" || DEBIAN_FRONTEND=noninteractive apt-get install -f -y -qq
dpkg-query -W -f='${Status}\n' school-monitoring | grep -q "install ok installed" || { echo "not installed"; exit 1; }
ls -l "$folder"
[ "$(stat -c '%U:%G %a' "$data")" = "root:users 2775" ] || fail "data folder is $(stat -c '%U:%G %a' "$data")"
for program in roster gradebook monitor; do
    paths=$(readelf -d "$folder/$program" | grep -E '\((RPATH|RUNPATH)\)' || true)
    [ -z "$paths" ] || fail "$program searches libraries through $paths"
done
for f in /usr/share/applications/school-{roster,gradebook,monitor}.desktop \
         /usr/share/icons/hicolor/{scalable/apps/school-monitor.svg,48x48/apps/school-monitor.png}; do
    [ -f "$f" ] || fail "missing $f"
done

# Runs an installed program as a user with the driver loaded, under the
# umask most logins have; prints the driver's lines.
umask 022
drive() { # uid groups(users|none) program what [NAME=value...]
    local uid=$1 groups=$2 program=$3 what=$4
    shift 4
    local home=$work/home-$uid
    mkdir -p "$home" && chown "$uid:$uid" "$home"
    local group_opt=--clear-groups
    [ "$groups" = users ] && group_opt=--groups=100
    setpriv --reuid="$uid" --regid="$uid" "$group_opt" -- \
        env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$work/libschooldrive.so" SCHOOL_DRIVE="$what" "$@" "$program" 2>/dev/null || true
}
expect_ok() { # label, output
    echo "$1: $(echo "$2" | tr '\n' ' ')"
    [ "$(echo "$2" | tail -n 1)" = ok ] || fail "$1"
}

echo "== the server's tools"
for f in schoolserver school-server.sh; do
    [ -x "$folder/$f" ] || fail "missing $folder/$f"
done
[ -f "$folder/school-server.sql" ] || fail "missing $folder/school-server.sql"
paths=$(readelf -d "$folder/schoolserver" | grep -E '\((RPATH|RUNPATH)\)' || true)
[ -z "$paths" ] || fail "schoolserver searches libraries through $paths"
# The installed script runs the installed tool: its word on the server it
# cannot reach, as another user.
out=$(setpriv --reuid=61004 --regid=61004 --clear-groups -- env -i PATH=/usr/bin:/bin HOME=/ \
    PGHOST=/nonexistent PGPORT=1 PGUSER=admin bash "$folder/school-server.sh" export school /tmp 2>&1 || true)
echo "school-server.sh export: $out"
echo "$out" | grep -q '^/nonexistent:1: ' || fail "school-server.sh did not run the installed schoolserver"

echo "== drive the installed programs"
mkdir -p "$work/links"
ln -s "$folder/gradebook" "$work/links/gradebook"
expect_ok "roster, user 61001 (users), class 7" "$(drive 61001 users "$folder/roster" roster)"
expect_ok "roster, user 61002 (users), class 8" "$(drive 61002 users "$folder/roster" roster SCHOOL_DRIVE_CLASS=8)"
expect_ok "gradebook, user 61002 (users), class 7 quarter 2" "$(drive 61002 users "$folder/gradebook" gradebook)"
expect_ok "gradebook through a symlink, user 61001 (users), quarter 1" \
    "$(drive 61001 users "$work/links/gradebook" gradebook SCHOOL_DRIVE_QUARTER=1)"
expect_ok "monitor, user 61003 (not in users), class report" "$(drive 61003 none "$folder/monitor" monitor)"
out=$(drive 61003 none "$folder/roster" look)
echo "roster, user 61003 (not in users): $(echo "$out" | tr '\n' ' ')"
echo "$out" | grep -qF "box: В папку данных нельзя записывать: | $data |" || fail "no start-up warning for a user outside the group"

echo "== the data folder"
ls -la "$data"
for f in spisok.txt uhet.txt uhet1.txt zapis.lock; do
    [ "$(stat -c '%a %G' "$data/$f" 2>/dev/null)" = "664 users" ] || fail "$f: $(stat -c '%a %U:%G' "$data/$f" 2>&1)"
done
[ "$(stat -c %u "$data/spisok.txt")" = 61001 ] || fail "spisok.txt not made by the first user"
[ "$(stat -c %u "$data/uhet1.txt")" = 61001 ] || fail "uhet1.txt not replaced by the last writer"
[ "$(grep -c '' "$data/spisok.txt")" = 2 ] || fail "spisok.txt should hold two class lists"
[ "$(grep -c '' "$data/uhet.txt")" = 2 ] || fail "uhet.txt should hold two sheets"
cmp -s "$data/uhet.txt" "$data/uhet1.txt" || fail "uhet1.txt is not a copy of uhet.txt"
# The day's copies: arhiv/YYYY-MM-DD, group-writable as the data folder.
for d in "$data"/arhiv "$data"/arhiv/????-??-??; do
    [ "$(stat -c '%a %G' "$d" 2>/dev/null)" = "2775 users" ] || fail "$d: $(stat -c '%a %U:%G' "$d" 2>&1)"
done
leftovers=$(find "$data" -mindepth 1 ! -name '*.txt' ! -name zapis.lock ! -path "$data/arhiv" \
    ! -path "$data/arhiv/????-??-??")
[ -z "$leftovers" ] || fail "left in the data folder: $leftovers"

echo "== start-up time (Xvfb)"
# A display number of its own: two xvfb-run -a starting at once may pick the same one.
xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24" bash "$here/startup-time.sh" 15 \
    "$build/packaging-tests/emptywindow" "$folder/roster" "$folder/gradebook" "$folder/monitor" || fail "start-up time"

echo "== remove"
dpkg -r school-monitoring >/dev/null
[ ! -e "$folder/monitor" ] || fail "programs left after removal"
[ -s "$data/uhet.txt" ] || fail "removal took the school's data"

if [ $failures -gt 0 ]; then
    echo "Package test: $failures failed."
    exit 1
fi
echo "Package test passed."
