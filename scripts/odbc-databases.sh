#!/usr/bin/env bash
# The real databases that the relational connector and the call interface
# are tested against through the ODBC driver manager: a PostgreSQL server of
# our own and SQLite's ODBC driver, both described in driver and data-source
# files in one folder (point ODBCSYSINI and ODBCINI at them).
#
#   odbc-databases.sh start FOLDER   initialises and starts the server
#                                    (FOLDER/pg, socket and port of its own),
#                                    makes the roles and the databases and
#                                    writes FOLDER/odbcinst.ini, FOLDER/odbc.ini,
#                                    FOLDER/contract-{postgresql,sqlite}.ini (the
#                                    contract's VLOLIB on each database) and
#                                    FOLDER/env (the settings to source)
#   odbc-databases.sh stop FOLDER    stops the server and removes FOLDER
#
# The server runs as an unprivileged user: as "postgres" when started by
# root, else as the caller. It trusts its administrator over the socket only;
# every other role logs on with its password.
set -euo pipefail
action=${1:?start or stop}
folder=${2:?folder}
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
run_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ "$action" = stop ]; then
  if [ -f "$folder/pg/postmaster.pid" ]; then
    run_as "$pgbin/pg_ctl" -D "$folder/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  exit 0
fi

driver_dir=/usr/lib/x86_64-linux-gnu/odbc
[ -d "$driver_dir" ] || driver_dir=$(dirname "$(find /usr/lib -name psqlodbcw.so -print -quit)")
[ -n "$pgbin" ] && [ -f "$driver_dir/psqlodbcw.so" ] && [ -f "$driver_dir/libsqlite3odbc.so" ] || {
  echo "odbc-databases.sh: unixodbc, odbc-postgresql, libsqliteodbc and postgresql are needed (scripts/deps.sh)" >&2
  exit 1
}
mkdir -p "$folder/sock" "$folder/sqlite"
[ "$(id -u)" -eq 0 ] && chown postgres "$folder" "$folder/sock"
# A port of our own: the first free one from a start that depends on the
# folder, so that parallel runs do not meet.
port=$(( 20000 + $(printf '%s' "$folder" | cksum | cut -d' ' -f1) % 20000 ))
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

run_as "$pgbin/initdb" -D "$folder/pg" -U vloadmin --auth-local=trust --auth-host=reject -E UTF8 \
  --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
# The contract's fixture opens its own connection to bob's database as the
# shared user alice, whose password there is the fixture's: that one is
# let in without one; every logon the tests check is checked.
cat >"$folder/pg/pg_hba.conf" <<EOF
local all vloadmin trust
local bobdb alice trust
local all all scram-sha-256
EOF
run_as "$pgbin/pg_ctl" -D "$folder/pg" -w -l "$folder/server.log" \
  -o "-p $port -k $folder/sock -c listen_addresses='' -c fsync=off -c synchronous_commit=off" start >/dev/null ||
  { cat "$folder/server.log" >&2; exit 1; }
psql() { run_as "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$folder/sock" -p "$port" -U vloadmin "$@"; }
# The users of the tests and the sample, each with a database of its own
# whose public schema it owns; the large-object types the sample's table
# names are domains there.
for user in bob:bobpw alice:sample-only; do
  name=${user%%:*}
  psql -d postgres -c "CREATE ROLE $name LOGIN PASSWORD '${user#*:}'" -c "CREATE DATABASE ${name}db OWNER $name"
  psql -d "${name}db" -c "ALTER SCHEMA public OWNER TO $name" \
    -c "CREATE DOMAIN public.blob AS bytea" -c "CREATE DOMAIN public.clob AS text" \
    -c "ALTER DOMAIN public.blob OWNER TO $name" -c "ALTER DOMAIN public.clob OWNER TO $name"
done

# The drivers stay loaded until the process ends (DontDLClose), so that
# what they keep for good is found in them by the leak checker.
cat >"$folder/odbcinst.ini" <<EOF
[PostgreSQL]
Driver=$driver_dir/psqlodbcw.so
DontDLClose=1

[SQLite3]
Driver=$driver_dir/libsqlite3odbc.so
DontDLClose=1
EOF
# PostgreSQL's binary columns (bytea) are long binary values to the
# driver, as the connector's large objects need, and the driver types the
# parameters itself (the server would name a large-object domain's type,
# which the driver does not take binary values for).
cat >"$folder/odbc.ini" <<EOF
[PGLIB]
Driver=PostgreSQL
Servername=$folder/sock
Port=$port
Database=bobdb
ByteaAsLongVarBinary=1
UseServerSidePrepare=0

[STAFFDB]
Driver=PostgreSQL
Servername=$folder/sock
Port=$port
Database=alicedb
ByteaAsLongVarBinary=1
UseServerSidePrepare=0

[LITELIB]
Driver=SQLite3
Database=$folder/sqlite/lib.sqlite
EOF
# The datastore contract connects to VLOLIB: one file for each database.
sed -n '/^\[PGLIB\]/,/^$/p' "$folder/odbc.ini" | sed 's/^\[PGLIB\]/[VLOLIB]/' >"$folder/contract-postgresql.ini"
sed -n '/^\[LITELIB\]/,/^$/p' "$folder/odbc.ini" | sed 's/^\[LITELIB\]/[VLOLIB]/; s/lib\.sqlite/contract.sqlite/' \
  >"$folder/contract-sqlite.ini"
cat >"$folder/env" <<EOF
export ODBCSYSINI=$folder ODBCINI=$folder/odbc.ini
EOF
