#!/usr/bin/env bash
# A school's database on a PostgreSQL server, and its data folder moved onto
# it and back. The server is the one libpq's variables name (PGHOST, PGPORT,
# PGUSER: a user that may create roles and databases).
#   school-server.sh create DATABASE           the database, its tables and the role DATABASE_teachers
#   school-server.sh teacher DATABASE LOGIN    a teacher's login (asks a password on a terminal)
#   school-server.sh import DATABASE FOLDER    basa/copi into the empty database, byte for byte
#   school-server.sh export DATABASE FOLDER    the school's files back into a folder
#   school-server.sh copy DATABASE FOLDER      the day's copy (pg_dump) into FOLDER: run daily on the server
#   school-server.sh restore DATABASE FILE     a copy back as the database it was made of, which must not exist
# copy keeps the 14 newest copies and the first of each month; SCHOOL_COPY_DAY
# (YYYY-MM-DD) names another day than today.
# import and export run the suite's tool schoolserver: SCHOOL_SERVER_TOOL, or
# the one of a build of this tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

tool() {
    local candidate
    for candidate in "${SCHOOL_SERVER_TOOL:-}" "$top/build-run/tools/schoolserver" "$top/build-test/tools/schoolserver"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
    echo "schoolserver not built: cmake --build --preset release, or set SCHOOL_SERVER_TOOL" >&2
    exit 1
}

[ $# -ge 2 ] || usage
command=$1
db=$2
teachers="${db}_teachers"
psql=(psql -X -q -v ON_ERROR_STOP=1)

case "$command" in
create)
    [ $# -eq 2 ] || usage
    "${psql[@]}" -d postgres -v teachers="$teachers" -v database="$db" <<'SQL'
CREATE ROLE :"teachers" NOLOGIN;
CREATE DATABASE :"database" ENCODING 'UTF8' TEMPLATE template0;
SQL
    "${psql[@]}" -d "$db" -v teachers="$teachers" -v database="$db" -f "$top/scripts/school-server.sql"
    echo "Created $db; add teachers with: $0 teacher $db LOGIN"
    cat <<ADVICE
$db's sessions end a cut-off computer's transaction within seconds
(idle_in_transaction_session_timeout 10s, keepalives 5/2/3, tcp_user_timeout
10 s). For the whole server, put the same in postgresql.conf and reload:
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
    "${psql[@]}" -d "$db" -v teachers="$teachers" -v login="$3" <<'SQL'
CREATE ROLE :"login" LOGIN IN ROLE :"teachers";
SQL
    if [ -t 0 ]; then
        "${psql[@]}" -d "$db" -c "\\password \"$3\""
    fi
    ;;
import | export)
    [ $# -eq 3 ] || usage
    exec "$(tool)" "$command" "$3" --database "$db"
    ;;
copy)
    [ $# -eq 3 ] || usage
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
