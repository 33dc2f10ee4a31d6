#!/usr/bin/env bash
# A school's database on a PostgreSQL server, and its data folder moved onto
# it and back. The server is the one libpq's variables name (PGHOST, PGPORT,
# PGUSER: a user that may create roles and databases), for every command.
#   school-server.sh create DATABASE           the database, its tables and the role DATABASE_teachers
#   school-server.sh teacher DATABASE LOGIN    a teacher's login (its password asked on a terminal), or an existing one's
#                                              second school
#   school-server.sh import DATABASE FOLDER    basa/copi into the empty database, byte for byte
#   school-server.sh export DATABASE FOLDER    the school's files back into a folder
#   school-server.sh copy DATABASE FOLDER      the day's copy (pg_dump) into FOLDER: run daily on the server
#   school-server.sh restore DATABASE FILE     a copy back as the database it was made of, which must not exist
# copy keeps the 14 newest copies and the first of each month; SCHOOL_COPY_DAY
# (YYYY-MM-DD) names another day than today.
# SCHOOL_TEACHER_PASSWORD gives teacher the new login's password where no
# terminal can ask it.
# import and export run the suite's tool schoolserver: SCHOOL_SERVER_TOOL, the
# one installed beside this script, or the one of a build of this tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# The path of schoolserver; the one line saying why where there is none.
tool() {
    local candidate
    if [ -n "${SCHOOL_SERVER_TOOL:-}" ]; then
        [ -x "$SCHOOL_SERVER_TOOL" ] || { echo "SCHOOL_SERVER_TOOL=$SCHOOL_SERVER_TOOL is not a program" >&2; exit 1; }
        echo "$SCHOOL_SERVER_TOOL"
        return
    fi
    for candidate in "$here/schoolserver" "$here/../build-run/tools/schoolserver" "$here/../build-test/tools/schoolserver"; do
        if [ -x "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
    echo "schoolserver is not beside $0 nor built: install the package, build (cmake --build --preset release) or set SCHOOL_SERVER_TOOL" >&2
    exit 1
}

# PostgreSQL's client programs, each named in one line where it is missing.
need() {
    local program
    for program; do
        command -v "$program" >/dev/null ||
            { echo "$program is not installed: apt-get install postgresql-client" >&2; exit 1; }
    done
}

[ $# -ge 2 ] || usage
command=$1
db=$2
teachers="${db}_teachers"
psql=(psql -X -q -v ON_ERROR_STOP=1)

case "$command" in
create)
    [ $# -eq 2 ] || usage
    need psql
    "${psql[@]}" -d postgres -v teachers="$teachers" -v database="$db" <<'SQL'
CREATE ROLE :"teachers" NOLOGIN;
CREATE DATABASE :"database" ENCODING 'UTF8' TEMPLATE template0;
SQL
    "${psql[@]}" -d "$db" -v teachers="$teachers" -v database="$db" -f "$here/school-server.sql"
    echo "Created $db; add teachers with: $0 teacher $db LOGIN"
    cat <<ADVICE
$db's sessions end a cut-off computer's transaction within seconds
(idle_in_transaction_session_timeout 10s, keepalives 5/2/3, tcp_user_timeout
10 s). For the whole server, put the same in postgresql.conf and restart
it (listen_addresses takes effect only at a start; a reload does the rest):
    listen_addresses = '*'   # or the school network's address
    idle_in_transaction_session_timeout = '10s'
    tcp_keepalives_idle = 5
    tcp_keepalives_interval = 2
    tcp_keepalives_count = 3
    tcp_user_timeout = 10000
and let the classroom computers in through pg_hba.conf (scram-sha-256).
ADVICE
    ;;
teacher)
    [ $# -eq 3 ] || usage
    need psql
    login=$3
    exists=$("${psql[@]}" -A -t -d "$db" -v login="$login" <<'SQL'
SELECT 1 FROM pg_roles WHERE rolname = :'login';
SQL
)
    if [ -n "$exists" ]; then
        # A login of another school keeps its password and gets this one.
        "${psql[@]}" -d "$db" -v teachers="$teachers" -v login="$login" <<'SQL'
SET client_min_messages = warning;
GRANT :"teachers" TO :"login";
SQL
        echo "$login teaches at $db too"
    elif [ -n "${SCHOOL_TEACHER_PASSWORD:-}" ]; then
        "${psql[@]}" -d "$db" -v teachers="$teachers" -v login="$login" -v password="$SCHOOL_TEACHER_PASSWORD" <<'SQL'
CREATE ROLE :"login" LOGIN PASSWORD :'password' IN ROLE :"teachers";
SQL
    elif [ -t 0 ]; then
        # No login is left without a password: not when \password fails,
        # nor when the script is stopped while it asks.
        unmade() {
            "${psql[@]}" -d "$db" -v login="$login" <<'SQL' || true
DROP ROLE IF EXISTS :"login";
SQL
            echo "$login not added: no password set" >&2
        }
        trap unmade EXIT
        trap 'exit 1' INT TERM HUP
        "${psql[@]}" -d "$db" -v teachers="$teachers" -v login="$login" <<'SQL'
CREATE ROLE :"login" LOGIN IN ROLE :"teachers";
SQL
        "${psql[@]}" -d "$db" -c "\\password \"$login\""
        trap - EXIT INT TERM HUP
    else
        echo "teacher asks $login's password on a terminal: run it in one, or give SCHOOL_TEACHER_PASSWORD" >&2
        exit 2
    fi
    ;;
import | export)
    [ $# -eq 3 ] || usage
    program=$(tool)
    exec "$program" "$command" "$3" --database "$db"
    ;;
copy)
    [ $# -eq 3 ] || usage
    need pg_dump
    folder=$3
    day=${SCHOOL_COPY_DAY:-$(date +%F)}
    mkdir -p "$folder"
    copy="$folder/$db-$day.dump"
    # The day's first copy stands; a half-made one never takes its name.
    if [ ! -e "$copy" ]; then
        rm -f "$copy.part"
        pg_dump -Fc -d "$db" -f "$copy.part"
        mv "$copy.part" "$copy"
        sync "$folder"
    fi
    mapfile -t copies < <(find "$folder" -maxdepth 1 -name "$db-????-??-??.dump" -printf '%f\n' | sort)
    declare -A keep=()
    newest=$((${#copies[@]} > 14 ? ${#copies[@]} - 14 : 0))
    for name in "${copies[@]:newest}"; do
        keep[$name]=1
    done
    month=
    for name in "${copies[@]}"; do
        this=${name:${#db}+1:7}
        if [ "$this" != "$month" ]; then
            keep[$name]=1
            month=$this
        fi
    done
    for name in "${copies[@]}"; do
        [ -n "${keep[$name]:-}" ] || rm -f "$folder/$name"
    done
    echo "$copy"
    ;;
restore)
    [ $# -eq 3 ] || usage
    need psql pg_restore
    made_of=$(pg_restore -l "$3" | sed -n 's/^; *dbname: //p')
    if [ "$made_of" != "$db" ]; then
        echo "$3 is a copy of ${made_of:-no school database}, not of $db" >&2
        exit 1
    fi
    "${psql[@]}" -d postgres -v teachers="$teachers" <<'SQL'
SELECT format('CREATE ROLE %I NOLOGIN', :'teachers')
    WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'teachers') \gexec
SQL
    pg_restore --create --exit-on-error -d postgres "$3"
    ;;
*)
    usage
    ;;
esac
