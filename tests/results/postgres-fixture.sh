#!/bin/sh
# The private PostgreSQL server of the results tests.
#   postgres-fixture.sh start STATE   initdb into a new temporary folder, start the
#                                     server on a Unix socket in that folder only
#   postgres-fixture.sh stop STATE    stop it and remove the folder
#   postgres-fixture.sh pause STATE   stop it, keeping its data (a server gone away)
#   postgres-fixture.sh resume STATE  start it again
# STATE is a file of NAME=value lines the tests read: the socket folder, the
# user and the password file. The server runs as the `postgres` system user
# when started by root (initdb refuses root); its user's password is random
# and only in the password file.
set -eu

action=$1
state=$2

value() { sed -n "s/^$1=//p" "$state"; }

# Runs a server program as the server's owner, from its folder (the caller's
# may not be reachable by that user).
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$folder" && runuser -u postgres -- "$@")
  else
    (cd "$folder" && "$@")
  fi
}

start_server() {
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off" start \
    >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
}

case "$action" in
  start)
    if [ -f "$state" ]; then "$0" stop "$state" || true; fi
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$bin" ] || bin=$(pg_config --bindir)
    [ -x "$bin/initdb" ] || { echo "PostgreSQL server programs not found (package postgresql)" >&2; exit 1; }
    folder=$(mktemp -d "${TMPDIR:-/tmp}/kvx-results-pg.XXXXXX")
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$password" >"$folder/password"
    chmod 600 "$folder/password"
    if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$folder" "$folder/password"; fi
    as_owner "$bin/initdb" -D "$folder/data" -U kvx --pwfile="$folder/password" \
      --auth=scram-sha-256 -E UTF8 --locale=C --no-sync >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; rm -rf "$folder"; exit 1; }
    rm -f "$folder/password"
    printf '*:*:*:kvx:%s\n' "$password" >"$folder/pgpass"
    chmod 600 "$folder/pgpass"
    printf 'folder=%s\nbin=%s\nuser=kvx\npassfile=%s\n' "$folder" "$bin" "$folder/pgpass" >"$state"
    start_server
    ;;
  stop)
    [ -f "$state" ] || exit 0
    folder=$(value folder)
    bin=$(value bin)
    if [ -d "$folder/data" ]; then
      as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    rm -f "$state"
    ;;
  pause)
    folder=$(value folder)
    bin=$(value bin)
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    ;;
  resume)
    folder=$(value folder)
    bin=$(value bin)
    start_server
    ;;
  *)
    echo "usage: $0 start|stop|pause|resume STATE" >&2
    exit 2
    ;;
esac
