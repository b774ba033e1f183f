#!/usr/bin/env bash
# One machine standing for several: network namespaces on a bridge of their
# own, one for the library server's host (PostgreSQL, and the SQLite file of
# that kind), one for each of two resource managers (vlorm, each with its
# own folder, listening on its namespace's address) and four client hosts.
# Nothing is routed out: the namespaces reach their loopback and each other.
#
#   many-hosts.sh can-start               says whether the rig can start here (exit 0 when it can, 3 when not)
#   many-hosts.sh up                      makes the hosts, starts the servers, makes the library server
#   many-hosts.sh run [SECONDS] [PROCESSES] [THREADS]
#                                         the load from every client host, then the checker over
#                                         every run's logs (its exit status)
#   many-hosts.sh load PROCESSES THREADS SECONDS LOGDIR
#                                         the load alone: PROCESSES spread over the client hosts
#   many-hosts.sh check LOGDIR [clean]    the checker alone
#   many-hosts.sh down                    stops the servers, removes the hosts and the folder
#   many-hosts.sh link HOST down|up       takes a host's link down or brings it back
#   many-hosts.sh rate HOST RATE          limits a host's link both ways (tc tbf, RATE as tc writes it: 64kbit)
#   many-hosts.sh loss HOST PERCENT       drops PERCENT of a host's packets both ways (nftables)
#   many-hosts.sh delay HOST MS JITTER    delays a host's link MS ms, give or take JITTER, each way
#                                         (two vde_switch hubs on taps and a wirefilter between them)
#   many-hosts.sh clear HOST              takes every fault off a host's link
#   many-hosts.sh faults [NAME...]        the fault runs (all when none is named), one after another,
#                                         each on a rig of its own: up, the load with the fault put in
#                                         at a seeded time, what was stopped restarted, the settle time,
#                                         the checker; one verdict line a run; exit 1 when one failed.
#                                         NAME: kill-client restart-manager manager-link manager-crawl
#                                         manager-loss client-delay pg-terminate pg-restart
#                                         client-link-commit (the last three need the PostgreSQL kind)
#
# HOST is ls, rm1, rm2, c1, c2, c3 or c4. Settings: VLO_HOSTS_DIR (the rig's
# folder, /tmp/vlo-many-hosts), VLO_HOSTS_BUILD (the build, relative to the
# source folder or absolute, whose bin/ holds vlorm, vlolsadmin and
# vlohostload; build-test), VLO_HOSTS_KIND (sqlite, the
# default, or postgres), VLO_HOSTS_SEED (the load's seed and the faults', 1),
# VLO_HOSTS_TX_TIMEOUT (the managers' transaction time-out, 30 s),
# VLO_HOSTS_DEADLINE (seconds a call may take before it counts as hung,
# 120). The fault runs: VLO_HOSTS_FAULT_SECONDS (the load's length, 20),
# VLO_HOSTS_FAULT_LOAD ("PROCESSES THREADS", "4 2"), VLO_HOSTS_RESULTS (where
# each run's logs and verdict are kept, /tmp/vlo-many-hosts-faults).
#
# The SQLite kind keeps the library server in a file on the server's host,
# which a second machine could not open: with it the clients run in the
# library server's namespace and reach the managers across the bridge. With
# the PostgreSQL kind they run on the four client hosts and name the server
# by its address, as second machines do.
#
# It needs root (CAP_NET_ADMIN and CAP_SYS_ADMIN); where it cannot make a
# namespace it says so and exits 0, so a CI step that runs it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
dir=${VLO_HOSTS_DIR:-/tmp/vlo-many-hosts}
build=${VLO_HOSTS_BUILD:-build-test}
kind=${VLO_HOSTS_KIND:-sqlite}
case $build in /*) bin=$build/bin ;; *) bin=$source_dir/$build/bin ;; esac
hosts=(ls rm1 rm2 c1 c2 c3 c4)
tx_timeout=${VLO_HOSTS_TX_TIMEOUT:-30}
deadline=${VLO_HOSTS_DEADLINE:-120}
alias_name=VLOHOSTS
admin=hostadmin
rmuser=rmkeeper
rm_port=8080
pg_port=5432
# The load's users loader1.. (vlohostload's own count).
loaders=8

# Names and addresses of our own, from the folder, so that two rigs on one
# machine do not meet: a tag for the namespaces and links, a /24 of 10.77.
n=$(printf '%s' "$dir" | cksum | cut -d' ' -f1)
tag=vh$((n % 10000))
net=10.77.$((n % 250 + 1))
declare -A address=([ls]=$net.10 [rm1]=$net.21 [rm2]=$net.22 [c1]=$net.31 [c2]=$net.32 [c3]=$net.33 [c4]=$net.34)
bridge=${tag}br

say() { echo "many-hosts: $*"; }
skip() {
  say "skipped: $*"
  exit 0
}
ns() { echo "$tag-$1"; }
veth() { echo "$tag$1"; }
in_ns() {
  local host=$1
  shift
  ip netns exec "$(ns "$host")" "$@"
}
known_host() { [ -n "${address[$1]:-}" ] || { say "no host $1 (ls, rm1, rm2, c1 to c4)"; exit 2; }; }

# Why the rig cannot start here; nothing when it can.
cannot_start() {
  [ "$(id -u)" -eq 0 ] || { echo "it needs root (network namespaces)"; return; }
  command -v ip >/dev/null || { echo "ip (iproute2) is not installed"; return; }
  local probe=${tag}-probe
  ip netns add "$probe" 2>/dev/null || { echo "no network namespace can be made here (CAP_SYS_ADMIN, CAP_NET_ADMIN)"; return; }
  if ! ip link add "${tag}pr" type bridge 2>/dev/null; then
    ip netns del "$probe"
    echo "no bridge can be made here (CAP_NET_ADMIN)"
    return
  fi
  ip link del "${tag}pr"
  ip netns del "$probe"
}

secret() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'; }
# The passwords of a rig, made at `up`, kept in a file only root reads for
# the commands that follow, and removed by `down`.
read_secrets() {
  [ -f "$dir/secrets" ] || { say "no rig is up in $dir (many-hosts.sh up)"; exit 2; }
  { read -r admin_pw; read -r loader_pw; read -r rm1_pw; read -r rm2_pw; read -r pg_pw; } <"$dir/secrets"
}
client_env=("TABRACLI_DATASOURCES=$dir/registry" "ORVANELUROOT=$dir/client")
# The PostgreSQL kind's clients reach the server through the ODBC driver
# manager and the data source vlolsadmin wrote in the client tree (the
# settings of its environment file).
[ "$kind" != postgres ] ||
  client_env+=("VLO_SQLCLI_LIBRARY=libodbc.so.2" "ODBCSYSINI=$dir/client/odbc" "ODBCINI=$dir/client/odbc/odbc.ini")
# The cluster's superuser, who makes the library server from the server's
# host across its address (as an administrator on another machine would),
# with its password.
pg_super=vloadmin
pg_conninfo() { echo "host=${address[ls]} port=$pg_port dbname=vlohosts user=$pg_super"; }
# Where a client host's processes run: see the head of this file.
client_ns() { if [ "$kind" = postgres ]; then echo "$1"; else echo ls; fi; }

start_postgres() {
  local pgbin
  pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  if [ -z "$pgbin" ]; then
    [ "$kind" = postgres ] && { say "PostgreSQL is not installed (scripts/deps.sh)"; return 1; }
    say "PostgreSQL is not installed: the library server's host runs without it"
    return 0
  fi
  mkdir -p "$dir/pg-sock"
  chown postgres "$dir" "$dir/pg-sock"
  runuser -u postgres -- "$pgbin/initdb" -D "$dir/pg" -U "$pg_super" --auth-local=trust --auth-host=reject -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  # The administrator over the socket of the server's own host; every
  # login from the rig's hosts with its password.
  cat >"$dir/pg/pg_hba.conf" <<EOF
local all $pg_super trust
local all all scram-sha-256
host all all $net.0/24 scram-sha-256
EOF
  # -c: a server process that crashes leaves its core in the data folder,
  # which a fault run keeps.
  in_ns ls runuser -u postgres -- "$pgbin/pg_ctl" -D "$dir/pg" -c -w -l "$dir/pg.log" \
    -o "-p $pg_port -k $dir/pg-sock -c listen_addresses='${address[ls]}' -c log_lock_waits=on" start >/dev/null ||
    { cat "$dir/pg.log" >&2; return 1; }
  # The superuser's password on standard input, not in a process listing.
  printf "CREATE DATABASE vlohosts;\nALTER ROLE %s PASSWORD '%s';\n" "$pg_super" "$pg_pw" |
    in_ns ls runuser -u postgres -- "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir/pg-sock" -p "$pg_port" -U "$pg_super" \
      -d postgres -f - || return 1
  echo "$pgbin" >"$dir/pgbin"
  say "PostgreSQL on ${address[ls]}:$pg_port (database vlohosts)"
}

start_manager() {
  local host=$1 password=$2
  mkdir -p "$dir/$host"
  rm -f "$dir/$host.out"
  # The manager's own pid is kept (not that of the shell that starts it),
  # so that `down` stops the process it started and nothing else.
  printf '%s\n' "$password" | in_ns "$host" sh -c 'echo $$ >"$0"; exec "$@"' "$dir/$host.pid" "$bin/vlorm" \
    --root "$dir/$host" --user "$rmuser" --listen "${address[$host]}" --port "$rm_port" --tx-timeout "$tx_timeout" \
    >"$dir/$host.out" 2>"$dir/$host.err" &
  for _ in $(seq 100); do
    [ -s "$dir/$host.out" ] && break
    sleep 0.1
  done
  [ -s "$dir/$host.out" ] || { say "vlorm did not start on $host"; cat "$dir/$host.err" >&2; return 1; }
  say "vlorm on $host ${address[$host]}:$rm_port, folder $dir/$host"
}

make_library_server() {
  local setup_loaders=$loaders setup_env=()
  if [ "$kind" = postgres ]; then
    # The PostgreSQL kind: its administration program makes the extension,
    # the tables and the administrator in the rig's database.
    printf '%s\n%s\n%s\n' "$admin_pw" "$rm1_pw" "$pg_pw" | in_ns ls env "${client_env[@]}" "$bin/vlolsadmin" create \
      "$alias_name" postgres "$(pg_conninfo)" admin "$admin" rm "${address[rm1]}:$rm_port" \
      rmuser "$rmuser" client "$dir/client" >"$dir/lsadmin.log" 2>&1 ||
      { say "the PostgreSQL kind is not available in this build (vlolsadmin: $(tail -n 1 "$dir/lsadmin.log"))"; return 3; }
    # Users are the database's roles: vlolsadmin makes the loaders, not
    # the connector's user administration.
    local n
    for n in $(seq "$loaders"); do
      printf '%s\n%s\n' "$loader_pw" "$pg_pw" | in_ns ls env "${client_env[@]}" "$bin/vlolsadmin" adduser "$alias_name" \
        "loader$n" privset VLOWRITER >>"$dir/lsadmin.log" 2>&1 || { cat "$dir/lsadmin.log" >&2; return 1; }
    done
    setup_loaders=0
    # In a build with AddressSanitizer, the leak check at the exit of the
    # set-up crashes in its own tracer on this kind (a bogus thread-local
    # block of the main thread after the ODBC driver's libraries): the
    # set-up's leaks are not what the rig looks at.
    setup_env+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  else
    printf '%s\n%s\n' "$admin_pw" "$rm1_pw" | in_ns ls env "${client_env[@]}" "$bin/vlolsadmin" create "$alias_name" \
      file "$dir/ls/hosts.sqlite" admin "$admin" rm "${address[rm1]}:$rm_port" rmuser "$rmuser" \
      client "$dir/client" >"$dir/lsadmin.log" 2>&1 || { cat "$dir/lsadmin.log" >&2; return 1; }
  fi
  printf '%s\n%s\n%s\n' "$admin_pw" "$loader_pw" "$rm2_pw" | in_ns ls env "${client_env[@]}" "${setup_env[@]}" "$bin/vlohostload" setup \
    "$alias_name" "$admin" rm2 "${address[rm2]}:$rm_port" rmuser "$rmuser" loaders "$setup_loaders" || return 1
  say "library server $alias_name of the $kind kind on ls; client configuration $dir/client"
}

# The PostgreSQL kind's worker, which does the work commits leave (the
# managers' transactions a client did not end, a deleted item's content):
# in the server's namespace, its password from a libpq password file of the
# rig's own (0600), its own pid kept for `down`.
start_worker() {
  [ "$kind" = postgres ] || return 0
  (umask 077 && printf '%s:%s:vlohosts:%s:%s\n' "${address[ls]}" "$pg_port" "$pg_super" "$pg_pw" >"$dir/pgpass")
  PGPASSFILE="$dir/pgpass" in_ns ls sh -c 'echo $$ >"$0"; exec "$@"' "$dir/worker.pid" "$bin/vlolsworker" \
    "$(pg_conninfo)" >"$dir/worker.log" 2>&1 &
  for _ in $(seq 50); do [ -s "$dir/worker.pid" ] && break; sleep 0.1; done
  say "vlolsworker on ls (log $dir/worker.log)"
}

up() {
  local why
  why=$(cannot_start)
  [ -z "$why" ] || skip "$why"
  for program in vlorm vlolsadmin vlohostload $([ "$kind" = postgres ] && echo vlolsworker); do
    [ -x "$bin/$program" ] || { say "$bin/$program is not built (VLO_HOSTS_BUILD names the build)"; exit 1; }
  done
  [ ! -e "$dir/secrets" ] || { say "a rig is already up in $dir (many-hosts.sh down)"; exit 1; }
  mkdir -p "$dir/ls"
  chmod 0755 "$dir"
  (umask 077 && { secret; echo; secret; echo; secret; echo; secret; echo; secret; echo; } >"$dir/secrets")
  read_secrets
  ip link add "$bridge" type bridge
  ip link set "$bridge" up
  for host in "${hosts[@]}"; do
    ip netns add "$(ns "$host")"
    in_ns "$host" ip link set lo up
    ip link add "$(veth "$host")" type veth peer name "$(veth "$host")p"
    ip link set "$(veth "$host")p" netns "$(ns "$host")"
    in_ns "$host" ip link set "$(veth "$host")p" name eth0
    in_ns "$host" ip addr add "${address[$host]}/24" dev eth0
    in_ns "$host" ip link set eth0 up
    ip link set "$(veth "$host")" master "$bridge" up
  done
  say "hosts ${hosts[*]} on bridge $bridge ($net.0/24, no route out)"
  local rc=0
  start_postgres && start_manager rm1 "$rm1_pw" && start_manager rm2 "$rm2_pw" && make_library_server &&
    start_worker || rc=$?
  if [ $rc -ne 0 ]; then
    down
    [ $rc -eq 3 ] && skip "the $kind kind cannot be set up here"
    exit 1
  fi
}

down() {
  for host in "${hosts[@]}"; do clear_delay "$host"; done
  for host in rm1 rm2 worker; do
    if [ -f "$dir/$host.pid" ]; then
      local pid
      pid=$(cat "$dir/$host.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
  done
  if [ -f "$dir/pgbin" ] && [ -f "$dir/pg/postmaster.pid" ]; then
    in_ns ls runuser -u postgres -- "$(cat "$dir/pgbin")/pg_ctl" -D "$dir/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  for host in "${hosts[@]}"; do
    ip netns del "$(ns "$host")" 2>/dev/null || true
    ip link del "$(veth "$host")" 2>/dev/null || true
  done
  ip link del "$bridge" 2>/dev/null || true
  rm -rf "$dir"
  say "down"
}

# PROCESSES spread over the four client hosts, each host's share as one
# vlohostload with that many processes; answers when all have finished.
load() {
  local processes=$1 threads=$2 seconds=$3 logs=$4 pids=() rc=0 i=0
  read_secrets
  mkdir -p "$logs"
  for host in c1 c2 c3 c4; do
    local share=$(( processes / 4 + (i < processes % 4 ? 1 : 0) ))
    i=$((i + 1))
    [ "$share" -gt 0 ] || continue
    printf '%s\n' "$loader_pw" | in_ns "$(client_ns "$host")" env "${client_env[@]}" "$bin/vlohostload" load "$alias_name" \
      "$host" "$logs" processes "$share" threads "$threads" seconds "$seconds" seed "$(( ${VLO_HOSTS_SEED:-1} * 10 + i ))" deadline "$deadline" \
      >"$logs/$host.out" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  return $rc
}

check() {
  read_secrets
  printf '%s\n' "$admin_pw" | in_ns ls env "${client_env[@]}" "$bin/vlohostload" check "$alias_name" "$admin" "$1" \
    "$dir/rm1" "$dir/rm2" deadline "$deadline" "${@:2}"
}

link_fault() {
  local host=$1 what=$2
  known_host "$host"
  case $what in
    down|up) ip link set "$(veth "$host")" "$what"; say "$host's link $what" ;;
    *) say "link HOST down|up"; exit 2 ;;
  esac
}

rate() {
  local host=$1 speed=$2
  known_host "$host"
  ip link show "$(veth "$host")" >/dev/null 2>&1 || { say "no rig is up in $dir"; exit 2; }
  tc qdisc replace dev "$(veth "$host")" root tbf rate "$speed" burst 32kbit latency 400ms
  in_ns "$host" tc qdisc replace dev eth0 root tbf rate "$speed" burst 32kbit latency 400ms
  say "$host's link limited to $speed each way"
}

loss() {
  local host=$1 percent=$2
  known_host "$host"
  [[ $percent =~ ^[0-9]+$ ]] && [ "$percent" -le 100 ] || { say "loss HOST PERCENT, PERCENT from 0 to 100"; exit 2; }
  command -v nft >/dev/null || skip "nftables is not installed (nft; scripts/deps.sh lists it)"
  in_ns "$host" nft -f - <<EOF
table inet vlofault
delete table inet vlofault
table inet vlofault {
  chain in { type filter hook input priority 0; numgen random mod 100 < $percent drop; }
  chain out { type filter hook output priority 0; oifname "eth0" numgen random mod 100 < $percent drop; }
}
EOF
  say "$host drops $percent% of its packets each way"
}

# The kernel here has no netem, so a delay goes through user space: the
# host's link leaves the rig's bridge for a bridge of its own with a tap of
# a vde_switch hub; a wirefilter passes the frames, late, to a second hub
# whose tap is on the rig's bridge. Taps, not a pipe of two plugs, which
# damages packets. The wirefilter keeps the frames in their order.
vde_dir() { echo "$dir/vde/$1"; }
delay() {
  local host=$1 ms=$2 jitter=$3
  known_host "$host"
  [[ $ms =~ ^[0-9]+$ && $jitter =~ ^[0-9]+$ ]] && [ "$jitter" -le "$ms" ] ||
    { say "delay HOST MS JITTER, whole milliseconds, JITTER at most MS"; exit 2; }
  if ! command -v vde_switch >/dev/null || ! command -v wirefilter >/dev/null; then
    skip "delay needs vde_switch and wirefilter (Debian's vde2; scripts/deps.sh lists it), which are not installed"
  fi
  [ -e /dev/net/tun ] || skip "delay needs tap devices (/dev/net/tun)"
  ip link show "$(veth "$host")" >/dev/null 2>&1 || { say "no rig is up in $dir"; exit 2; }
  clear_delay "$host"
  local v near far
  v=$(vde_dir "$host")
  near=$(veth "$host")n far=$(veth "$host")f
  mkdir -p "$v"
  vde_switch --hub -s "$v/near" -t "$near" -d -p "$v/near.pid"
  vde_switch --hub -s "$v/far" -t "$far" -d -p "$v/far.pid"
  wirefilter -v "$v/near:$v/far" -d "$ms+$jitter" --daemon --pidfile "$v/wire.pid"
  ip link add "$(veth "$host")d" type bridge
  ip link set "$(veth "$host")d" up
  ip link set "$(veth "$host")" nomaster
  ip link set "$(veth "$host")" master "$(veth "$host")d"
  ip link set "$near" master "$(veth "$host")d" up
  ip link set "$far" master "$bridge" up
  say "$host's link delayed $ms ms, give or take $jitter, each way"
}

# The delay taken off: the programs started for it stopped by the pids
# they wrote, the host's link back on the rig's bridge.
clear_delay() {
  local host=$1 v
  v=$(vde_dir "$host")
  [ -d "$v" ] || return 0
  for program in wire near far; do
    [ -f "$v/$program.pid" ] && kill "$(cat "$v/$program.pid")" 2>/dev/null || true
  done
  if ip link show "$(veth "$host")" >/dev/null 2>&1; then
    ip link set "$(veth "$host")" nomaster
    ip link set "$(veth "$host")" master "$bridge"
  fi
  ip link del "$(veth "$host")d" 2>/dev/null || true
  rm -rf "$v"
}

clear_faults() {
  local host=$1
  known_host "$host"
  ip link set "$(veth "$host")" up
  tc qdisc del dev "$(veth "$host")" root 2>/dev/null || true
  in_ns "$host" tc qdisc del dev eth0 root 2>/dev/null || true
  if command -v nft >/dev/null; then in_ns "$host" nft delete table inet vlofault 2>/dev/null || true; fi
  clear_delay "$host"
  say "$host's link has no fault"
}

# ---- the fault runs

fault_names=(kill-client restart-manager manager-link manager-crawl manager-loss client-delay pg-terminate pg-restart
  client-link-commit)
self=$source_dir/scripts/many-hosts.sh

# Why fault $1 cannot run with this kind; nothing when it can.
fault_cannot() {
  case $1 in
    kill-client|restart-manager|manager-link|manager-crawl|manager-loss|client-delay) ;;
    pg-terminate|pg-restart)
      [ "$kind" = postgres ] || echo "it needs the PostgreSQL kind (VLO_HOSTS_KIND=postgres): the SQLite kind has no server sessions to end nor a server to restart" ;;
    client-link-commit)
      [ "$kind" = postgres ] || echo "it needs the PostgreSQL kind (VLO_HOSTS_KIND=postgres): with the SQLite kind the clients run on the server's host, so no link of theirs carries a commit" ;;
  esac
}

# Seeded draws (bash's RANDOM, seeded per run): a whole number from $1 to
# $2 in `drawn`, so the caller's shell keeps the sequence.
draw() { drawn=$(($1 + RANDOM % ($2 - $1 + 1))); }
tenths() { echo $(($(date +%s%N) / 100000000)); }
# Waits until $1 tenths of a second after the load started.
at() { while [ "$(tenths)" -lt $((load_start + $1)) ]; do sleep 0.1; done; }
note() {
  local when=$(( $(tenths) - load_start ))
  echo "$((when / 10)).$((when % 10)) s: $*" >>"$run/fault.txt"
}
alive() { [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" | grep -q "$2"; }

# The client processes of this run still alive: each names its log after
# its pid, so only processes of this load are found. With `working`, only
# those that have logged an answer (not still connecting).
client_pids() {
  local f base pid
  for f in "$logs"/*.log; do
    [ -e "$f" ] || continue
    [ "${1:-}" != working ] || [ -s "$f" ] || continue
    base=${f##*/}
    pid=${base%.log}
    pid=${pid##*p}
    [[ $pid =~ ^[0-9]+$ ]] && alive "$pid" vlohostload && echo "$pid"
  done
}
kill_client() {
  local pids
  mapfile -t pids < <(client_pids working)
  [ ${#pids[@]} -gt 0 ] || mapfile -t pids < <(client_pids)
  [ ${#pids[@]} -gt 0 ] || { note "no client process left to kill"; return 0; }
  local pid=${pids[$((RANDOM % ${#pids[@]}))]}
  kill -9 "$pid" 2>/dev/null && note "kill -9 client process $pid" || note "client process $pid had ended"
}
kill_manager() {
  local host=$1 pid
  pid=$(cat "$dir/$host.pid")
  if alive "$pid" vlorm; then
    kill -9 "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    note "kill -9 vlorm on $host (pid $pid)"
  fi
}
manager_up() {
  local host=$1 password
  alive "$(cat "$dir/$host.pid")" vlorm && return 0
  [ "$host" = rm1 ] && password=$rm1_pw || password=$rm2_pw
  start_manager "$host" "$password" >/dev/null && note "vlorm on $host started again" || note "vlorm on $host did not start again"
}
pg() { in_ns ls runuser -u postgres -- "$(cat "$dir/pgbin")/$1" "${@:2}"; }
psql_admin() { pg psql -X -q -At -h "$dir/pg-sock" -p "$pg_port" -U "$pg_super" -d vlohosts -c "$1"; }
client_hosts() { if [ "$kind" = postgres ]; then echo c1 c2 c3 c4; else echo ls; fi; }

# The fault of each run, put in while the load runs, from 20% of its
# time on. Faults that last are taken off when the load has ended.
inject() {
  local seconds=$1 lo=$(($1 * 2)) mid=$(($1 * 5)) hi=$(($1 * 8)) manager host
  draw 1 2
  manager=rm$drawn
  case $name in
    kill-client)
      # Two client processes, at two points.
      draw "$lo" "$mid"; at "$drawn"; kill_client
      draw $((drawn + 5)) "$hi"; at "$drawn"; kill_client ;;
    restart-manager)
      draw "$lo" "$mid"; at "$drawn"; kill_manager "$manager"
      draw 5 30; sleep "$((drawn / 10)).$((drawn % 10))"; manager_up "$manager" ;;
    manager-link)
      draw "$lo" "$mid"; at "$drawn"
      "$self" link "$manager" down >/dev/null; note "$manager's link down"
      draw 30 $(( seconds > 16 ? 80 : seconds * 5 )); sleep "$((drawn / 10)).$((drawn % 10))"
      "$self" link "$manager" up >/dev/null; note "$manager's link up" ;;
    manager-crawl)
      draw "$lo" "$mid"; at "$drawn"
      "$self" rate "$manager" 32kbit >/dev/null; note "$manager's link limited to 32kbit each way until the load ends" ;;
    manager-loss)
      draw "$lo" "$mid"; at "$drawn"
      "$self" loss "$manager" 5 >/dev/null; note "$manager drops 5% of its packets until the load ends" ;;
    client-delay)
      at "$lo"
      for host in $(client_hosts); do "$self" delay "$host" 20 5 >/dev/null; done
      note "20 ms, give or take 5, each way on the link of $(client_hosts) until the load ends" ;;
    pg-terminate)
      for _ in 1 2; do
        draw "$lo" "$hi"; [ "$drawn" -gt "$(( $(tenths) - load_start ))" ] && at "$drawn"
        local backends
        mapfile -t backends < <(psql_admin "SELECT pid FROM pg_stat_activity WHERE datname = 'vlohosts' AND backend_type = 'client backend' AND pid <> pg_backend_pid() ORDER BY pid")
        if [ ${#backends[@]} -gt 0 ]; then
          local backend=${backends[$((RANDOM % ${#backends[@]}))]}
          psql_admin "SELECT pg_terminate_backend($backend)" >/dev/null && note "pg_terminate_backend($backend)"
        else
          note "no client session to end"
        fi
      done ;;
    pg-restart)
      draw "$lo" "$mid"; at "$drawn"
      pg pg_ctl -D "$dir/pg" -m immediate -c -w -l "$dir/pg.log" restart >/dev/null && note "PostgreSQL restarted (-m immediate)" ||
        note "PostgreSQL did not restart" ;;
    client-link-commit)
      draw 1 4; host=c$drawn
      draw "$lo" "$mid"; at "$drawn"
      "$self" link "$host" down >/dev/null; note "$host's link down"
      draw 30 80; sleep "$((drawn / 10)).$((drawn % 10))"
      "$self" link "$host" up >/dev/null; note "$host's link up" ;;
  esac
}

# What the fault stopped, started again; what it put on a link, taken off.
restore() {
  for host in "${hosts[@]}"; do "$self" clear "$host" >/dev/null; done
  manager_up rm1
  manager_up rm2
  if [ "$kind" = postgres ] && ! pg pg_ctl -D "$dir/pg" status >/dev/null 2>&1; then
    pg pg_ctl -D "$dir/pg" -c -w -l "$dir/pg.log" start >/dev/null && note "PostgreSQL started again"
  fi
}

# Rows of the outcome tables left (transactions to settle at a manager,
# content to delete): none once a logon has run and the managers are up.
outcome_rows() {
  local query="SELECT (SELECT count(*) FROM LS_MANAGERTX) || ' ' || (SELECT count(*) FROM LS_PENDINGDELETE)"
  if [ "$kind" = postgres ]; then psql_admin "SET search_path TO vlols; $query" 2>/dev/null || echo "n/a"
  elif command -v sqlite3 >/dev/null; then sqlite3 -readonly "$dir/ls/hosts.sqlite" "$query" 2>/dev/null || echo "n/a"
  else echo "n/a"; fi
}

# One fault run; prints its verdict line, answers 1 when it failed.
fault_run() {
  name=$1
  local index=$2 seconds=${VLO_HOSTS_FAULT_SECONDS:-20} processes threads why out rc
  read -r processes threads <<<"${VLO_HOSTS_FAULT_LOAD:-4 2}"
  run=$results/$name-seed$seed
  rm -rf "$run"
  mkdir -p "$run"
  why=$(fault_cannot "$name")
  [ -z "$why" ] || { echo "fault $name: skipped: $why"; return 0; }
  [ -z "$rig_skipped" ] || { echo "fault $name: skipped: $rig_skipped"; return 0; }
  RANDOM=$((seed * 1000 + index))
  rc=0
  out=$("$self" up 2>&1) || rc=$?
  echo "$out" >"$run/up.txt"
  case $out in
    *skipped:*)
      # The rig cannot be had here: the same for the runs that follow.
      rig_skipped="$(sed -n 's/.*skipped: //p' <<<"$out" | head -1)"
      why=$(grep -e 'not available' -e 'not installed' <<<"$out" | head -1 | sed 's/^many-hosts: //')
      [ -z "$why" ] || rig_skipped="$rig_skipped: $why"
      echo "fault $name: skipped: $rig_skipped"
      return 0 ;;
  esac
  [ $rc -eq 0 ] || { echo "fault $name seed $seed: FAILED: the rig did not come up ($run/up.txt)"; "$self" down >/dev/null 2>&1; return 1; }
  read_secrets
  logs=$dir/logs/$name
  load_start=$(tenths)
  "$self" load "$processes" "$threads" "$seconds" "$logs" >"$run/load.txt" 2>&1 &
  local load_pid=$!
  # The fault's moments count from when every client process answers
  # calls (connecting many at once takes a while), so that it strikes the
  # work and not the connects.
  local working=0
  while kill -0 "$load_pid" 2>/dev/null && [ "$(tenths)" -lt $((load_start + 600)) ]; do
    working=$(client_pids working | wc -l)
    [ "$working" -lt "$processes" ] || break
    sleep 0.2
  done
  note "$working client processes answering calls"
  load_start=$(tenths)
  inject "$seconds"
  # The load's own watchdog reports a call past its deadline; a process
  # still not done well after that is stopped, and what it left checked.
  local cap=$((load_start + (seconds + deadline + 30) * 10))
  while kill -0 "$load_pid" 2>/dev/null && [ "$(tenths)" -lt $cap ]; do sleep 0.5; done
  if kill -0 "$load_pid" 2>/dev/null; then
    note "the load had not ended $((deadline + 30)) s after its time: its processes stopped"
    for pid in $(client_pids); do kill -9 "$pid" 2>/dev/null || true; done
  fi
  wait "$load_pid" || note "the load answered $? (a client process killed or failed)"
  note "the load ended"
  restore
  # Logons while the managers' time-out and a little more pass, so that
  # what killed sessions left is finished and what no library server
  # committed is rolled back before the folders are read.
  "$self" check "$logs" settle $((tx_timeout + 3)) >"$run/check.txt" 2>&1 || true
  local rows verdict tables
  tables=$(outcome_rows)
  if [ "$tables" = n/a ]; then rows=n/a; else
    rows=$(( ${tables% *} + ${tables#* } ))
    echo "outcome rows left: $tables (LS_MANAGERTX, LS_PENDINGDELETE)" >>"$run/check.txt"
  fi
  cp -r "$logs" "$run/logs" 2>/dev/null || true
  for f in "$dir"/rm1.err "$dir"/rm2.err "$dir"/pg.log "$dir"/pg/core*; do [ -f "$f" ] && cp "$f" "$run/"; done
  "$self" down >/dev/null 2>&1
  verdict=$(sed -n 's/^verdict //p' "$run/check.txt")
  if [ -z "$verdict" ]; then
    echo "fault $name seed $seed: FAILED: the checker gave no verdict ($run/check.txt)"
    return 1
  fi
  local -A count
  read -r _ count[lost] _ count[orphans] _ count[duplicates] _ count[hung] _ count[other] _ count[unserved] <<<"$verdict"
  local line="lost ${count[lost]}, orphans ${count[orphans]}, duplicates ${count[duplicates]}, hung ${count[hung]}, other ${count[other]}, outcome rows $rows"
  # Calls the kind does not serve yet are shown, with the server's answer
  # in the check; they are not the fault's doing.
  [ "${count[unserved]:-0}" = 0 ] ||
    line="$line, not served on this kind ${count[unserved]} ($(sed -n 's/^  not served on this kind: [0-9]* \([a-z-]*\) calls.*/\1/p' "$run/check.txt" | paste -sd, -))"
  if [ "${verdict% unserved *}" = "lost 0 orphans 0 duplicates 0 hung 0 other 0" ] && [ "$rows" = 0 -o "$rows" = n/a ]; then
    echo "fault $name seed $seed: $line: passed"
    return 0
  fi
  echo "fault $name seed $seed: $line: FAILED ($run)"
  return 1
}

faults() {
  local names=("$@") failed=0 i rig_skipped=
  [ ${#names[@]} -gt 0 ] || names=("${fault_names[@]}")
  for name in "${names[@]}"; do
    [[ " ${fault_names[*]} " == *" $name "* ]] || { say "there is no fault $name (${fault_names[*]})"; exit 2; }
  done
  seed=${VLO_HOSTS_SEED:-1}
  results=${VLO_HOSTS_RESULTS:-/tmp/vlo-many-hosts-faults}
  [ ! -e "$dir/secrets" ] || { say "a rig is already up in $dir (many-hosts.sh down)"; exit 1; }
  local why
  why=$(cannot_start)
  [ -z "$why" ] || skip "$why"
  # The managers keep an unsettled transaction longer than the load runs,
  # so a restarted manager still knows what the logon after the load
  # commits; the settle time then outlasts it.
  local seconds=${VLO_HOSTS_FAULT_SECONDS:-20}
  tx_timeout=${VLO_HOSTS_TX_TIMEOUT:-$((seconds + 5))}
  export VLO_HOSTS_TX_TIMEOUT=$tx_timeout VLO_HOSTS_DEADLINE=$deadline
  for name in "${names[@]}"; do
    i=0
    for known in "${fault_names[@]}"; do [ "$known" = "$name" ] && break; i=$((i + 1)); done
    fault_run "$name" "$i" || failed=1
  done
  return $failed
}

action=${1:-}
[ $# -gt 0 ] && shift
case $action in
  can-start)
    why=$(cannot_start)
    [ -z "$why" ] && { say "the rig can start here"; exit 0; }
    say "the rig cannot start here: $why"
    exit 3
    ;;
  up) up ;;
  down) down ;;
  run)
    seconds=${1:-20} processes=${2:-4} threads=${3:-2}
    logs=$dir/logs/run-$(date +%Y%m%d-%H%M%S)
    say "load: $processes processes of $threads threads for $seconds s from c1 to c4 (in $(client_ns c1) for the $kind kind)"
    load_rc=0
    load "$processes" "$threads" "$seconds" "$logs" || load_rc=$?
    [ $load_rc -eq 0 ] || say "a client process failed (its output is in $logs)"
    # Every run's logs: the documents of earlier runs are still there.
    check "$dir/logs" clean
    ;;
  load) [ $# -eq 4 ] || { say "load PROCESSES THREADS SECONDS LOGDIR"; exit 2; }; load "$@" ;;
  check) [ $# -ge 1 ] || { say "check LOGDIR [clean]"; exit 2; }; check "$@" ;;
  link) [ $# -eq 2 ] || { say "link HOST down|up"; exit 2; }; link_fault "$@" ;;
  rate) [ $# -eq 2 ] || { say "rate HOST RATE"; exit 2; }; rate "$@" ;;
  loss) [ $# -eq 2 ] || { say "loss HOST PERCENT"; exit 2; }; loss "$@" ;;
  delay) [ $# -eq 3 ] || { say "delay HOST MS JITTER"; exit 2; }; delay "$@" ;;
  clear) [ $# -eq 1 ] || { say "clear HOST"; exit 2; }; clear_faults "$@" ;;
  faults) faults "$@" ;;
  *) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
