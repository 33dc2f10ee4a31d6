#!/usr/bin/env bash
# Runs a test against a PostgreSQL server of its own on this machine: a
# temporary cluster on 127.0.0.1 and a port of its own, where every login
# needs a SCRAM-SHA-256 password, with a school database made by
# scripts/school-server.sh and one teacher. The test is told where through
# SCHOOL_TEST_PG* variables; for a Windows build it runs under Wine.
#   withserver.sh [wine-run] <test program> [arguments...]
# Exits 77 (skipped) where the server cannot be started.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

bin=
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ]; then
        bin=$dir
        break
    fi
done
[ -n "$bin" ] || skip "PostgreSQL's server is not installed (no /usr/lib/postgresql/*/bin/initdb)"
command -v psql >/dev/null || skip "psql is not installed"

work=$(mktemp -d)
data=$work/data
# The server refuses to run as root.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    user=postgres
    id -u "$user" >/dev/null 2>&1 || user=nobody
    chown "$user" "$work"
    as_server=(runuser -u "$user" --)
fi
started=0
cleanup() {
    if [ $started = 1 ]; then
        "${as_server[@]}" "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

admin=admin
admin_password=admin-$RANDOM$RANDOM
teacher=ivanova
teacher_password=teacher-$RANDOM$RANDOM
printf '%s\n' "$admin_password" > "$work/pwfile"
chmod 644 "$work/pwfile"
"${as_server[@]}" "$bin/initdb" -D "$data" -U "$admin" --pwfile="$work/pwfile" --auth=scram-sha-256 \
    -E UTF8 --locale=C --no-sync > "$work/initdb.log" 2>&1 ||
    skip "initdb failed: $(tail -5 "$work/initdb.log")"
rm -f "$work/pwfile"

for attempt in 0 1 2 3 4 5 6 7; do
    port=$(( 20000 + ($$ * 37 + attempt * 1009 + RANDOM) % 30000 ))
    if "${as_server[@]}" "$bin/pg_ctl" -D "$data" -l "$work/log" -w \
        -o "-p $port -k $work -c listen_addresses=127.0.0.1 -c fsync=off" start > /dev/null 2>&1; then
        started=1
        break
    fi
done
[ $started = 1 ] || skip "the server did not start: $(tail -5 "$work/log" 2>/dev/null)"

export PGHOST=127.0.0.1 PGPORT=$port PGUSER=$admin PGPASSWORD=$admin_password
bash "$top/scripts/school-server.sh" create school > /dev/null
SCHOOL_TEACHER_PASSWORD=$teacher_password bash "$top/scripts/school-server.sh" teacher school "$teacher" < /dev/null
# Every password is kept as a SCRAM verifier, and only SCRAM logs in.
verifiers=$(psql -X -A -t -d school -c "SELECT count(*) FROM pg_authid WHERE rolpassword LIKE 'SCRAM-SHA-256\$%'")
[ "$verifiers" = 2 ] || { echo "passwords not kept as SCRAM verifiers: $verifiers of 2"; exit 1; }
grep -v '^#' "$data/pg_hba.conf" | grep -q -v -E '^\s*$|scram-sha-256\s*$' &&
    { echo "pg_hba.conf allows other than SCRAM"; exit 1; }
unset PGPASSWORD PGUSER PGHOST PGPORT

export SCHOOL_TEST_PGPORT=$port SCHOOL_TEST_PGDATABASE=school
export SCHOOL_TEST_PGADMIN=$admin SCHOOL_TEST_PGADMIN_PASSWORD=$admin_password
export SCHOOL_TEST_PGTEACHER=$teacher SCHOOL_TEST_PGTEACHER_PASSWORD=$teacher_password
"$@"
