# A throw-away PostgreSQL cluster for the register's tests: sourced by
# .ci/run. pg_start makes and starts it in a fresh temporary folder and
# exports the libpq variables and TARVEK_REQUIRE_PG=1; pg_stop stops it and
# removes the folder. The server listens on a socket in that folder only.

pg_bin() {
  local dir
  for dir in /usr/lib/postgresql/*/bin; do
    if [ -x "$dir/initdb" ]; then
      echo "$dir"
      return 0
    fi
  done
  command -v initdb >/dev/null 2>&1 && dirname "$(command -v initdb)" && return 0
  return 1
}

# Runs a server program as the owner of the cluster (PostgreSQL refuses root).
pg_as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

pg_start() {
  local bin
  bin=$(pg_bin) || { echo "PostgreSQL server programs not found" >&2; return 1; }
  PG_TMP=$(mktemp -d /tmp/tarvek-pg.XXXXXX)
  if [ "$(id -u)" = 0 ]; then
    chown postgres: "$PG_TMP"
  fi
  pg_as_owner "$bin/initdb" -D "$PG_TMP/data" -U tarvek --auth=trust -E UTF8 --no-sync \
    >"$PG_TMP/initdb.log" 2>&1 || { cat "$PG_TMP/initdb.log" >&2; return 1; }
  pg_as_owner "$bin/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $PG_TMP -c fsync=off" start >/dev/null \
    || { cat "$PG_TMP/server.log" >&2; return 1; }
  export PGHOST="$PG_TMP" PGPORT=5432 PGUSER=tarvek PGDATABASE=postgres
  export TARVEK_REQUIRE_PG=1
  echo "PostgreSQL test cluster on socket $PG_TMP"
}

pg_stop() {
  [ -n "${PG_TMP:-}" ] || return 0
  local bin
  bin=$(pg_bin) && pg_as_owner "$bin/pg_ctl" -D "$PG_TMP/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$PG_TMP"
  PG_TMP=
}
