#!/usr/bin/env bash
# Source this with the build folder as $1: it prepares the Windows test environment and exports it.
#   - an X display (Xvfb, unless KIT_USE_DISPLAY=1 and $DISPLAY is set) started before any Wine process
#   - a private Wine prefix with the crash dialog off and no Mono/Gecko prompts, its wineserver kept alive
#   - a private ODBC setup: data source "Meridal" on a SQLite file, driver "SQL Server" = the SQLite3 driver
#     (with the options of data source "SQL Server"), and, when PostgreSQL is installed, a server on a free
#     port with data source "MeridalPg"
#   - a Korean locale for the updater's windows (LOCPATH, used with LC_ALL=ko_KR.UTF-8)
# kit_env_stop undoes what was started.

kit_build=$(cd "$1" && pwd)
KIT_TESTENV="$kit_build/testenv"
mkdir -p "$KIT_TESTENV"/{odbc,tmp,locale}
KIT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KIT_TESTENV KIT_ROOT

export WINEPREFIX="$KIT_TESTENV/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export no_proxy="127.0.0.1,localhost" NO_PROXY="127.0.0.1,localhost"
unset http_proxy https_proxy ftp_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY
KIT_WINE="$KIT_ROOT/cmake/wine-loader.sh"

kit_free_port() { /usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }

# --- display ---------------------------------------------------------------------------------
kit_xvfb_pid=""
if [ "${KIT_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  :
else
  displayfile="$KIT_TESTENV/display"
  rm -f "$displayfile"
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$displayfile" 2>"$KIT_TESTENV/xvfb.log" &
  kit_xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$displayfile")"
fi

# --- ODBC --------------------------------------------------------------------------------------
odbcdir=/usr/lib/x86_64-linux-gnu/odbc
# Driver "SQL Server" is SQLite's driver taking the options of data source "SQL Server" (see the source);
# without a compiler it is SQLite's driver as it is, and those options do not apply.
sqlserver_driver="$KIT_TESTENV/odbc/sqlserver-driver.so"
if [ ! -f "$sqlserver_driver" ] || [ "$KIT_ROOT/scripts/sqlserver-driver.c" -nt "$sqlserver_driver" ]; then
  rm -f "$sqlserver_driver"
  gcc -shared -fPIC -O2 -o "$sqlserver_driver" "$KIT_ROOT/scripts/sqlserver-driver.c" \
    -Wl,--no-as-needed "$odbcdir/libsqlite3odbc.so" -Wl,-rpath,"$odbcdir" -ldl ||
    echo "testenv: could not build $sqlserver_driver: driver \"SQL Server\" ignores data source \"SQL Server\"" >&2
fi
[ -f "$sqlserver_driver" ] || sqlserver_driver="$odbcdir/libsqlite3odbc.so"
cat >"$KIT_TESTENV/odbc/odbcinst.ini" <<INI
[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$odbcdir/libsqlite3odbc.so
UsageCount=1

[SQL Server]
Description=The game database server's driver name, served by SQLite3 in tests
Driver=$sqlserver_driver
UsageCount=1

[PostgreSQL ANSI]
Description=PostgreSQL ODBC driver (ANSI version)
Driver=$odbcdir/psqlodbca.so
UsageCount=1

[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode version)
Driver=$odbcdir/psqlodbcw.so
UsageCount=1
INI
export ODBCSYSINI="$KIT_TESTENV/odbc"
export ODBCINI="$KIT_TESTENV/odbc/odbc.ini"
export KIT_MERIDAL_DB="${KIT_MERIDAL_DB:-$KIT_TESTENV/meridal.db}"
# StepAPI=1: results are fetched from the database row by row, as the SQL Server driver's default
# forward-only cursor does, instead of being built whole in memory first.
cat >"$ODBCINI" <<INI
[Meridal]
Driver=SQLite3
Database=$KIT_MERIDAL_DB
Timeout=5000
StepAPI=1

[SQL Server]
Driver=SQL Server
StepAPI=1
INI

# --- PostgreSQL --------------------------------------------------------------------------------
kit_pg_dir=""
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ "${KIT_NO_PG:-0}" != 1 ] && [ -n "$pgbin" ] && id postgres >/dev/null 2>&1; then
  kit_pg_dir=$(mktemp -d /tmp/kit-pg.XXXXXX)
  chown postgres "$kit_pg_dir"
  export KIT_PG_PORT=$(kit_free_port)
  if su postgres -s /bin/sh -c "'$pgbin/initdb' -D '$kit_pg_dir/data' -A trust -U postgres" >"$KIT_TESTENV/pg.log" 2>&1 &&
     su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$kit_pg_dir/data' -l '$kit_pg_dir/server.log' -w -o \"-p $KIT_PG_PORT -k $kit_pg_dir -c listen_addresses=127.0.0.1 -c fsync=off\" start" >>"$KIT_TESTENV/pg.log" 2>&1; then
    su postgres -s /bin/sh -c "psql -h 127.0.0.1 -p $KIT_PG_PORT -U postgres -qc \"CREATE ROLE kit LOGIN SUPERUSER PASSWORD 'kit'\" && createdb -h 127.0.0.1 -p $KIT_PG_PORT -U postgres -O kit meridal" >>"$KIT_TESTENV/pg.log" 2>&1
    cat >>"$ODBCINI" <<INI

[MeridalPg]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$KIT_PG_PORT
Database=meridal
INI
  else
    echo "testenv: PostgreSQL did not start (see $KIT_TESTENV/pg.log)" >&2
    unset KIT_PG_PORT
  fi
fi

# --- Korean locale -----------------------------------------------------------------------------
if [ ! -d "$KIT_TESTENV/locale/ko_KR.UTF-8" ]; then
  localedef -i ko_KR -f UTF-8 "$KIT_TESTENV/locale/ko_KR.UTF-8" >/dev/null 2>&1 ||
    echo "testenv: could not build the Korean locale" >&2
fi

# --- Wine prefix -------------------------------------------------------------------------------
# Settings a prefix needs are made once and checked cheaply afterwards; a wineserver that ran while they
# changed is stopped, since it keeps what it read (the font list among it) for as long as it runs.
kit_prefix_changed=""
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$KIT_WINE" wineboot -i >/dev/null 2>&1
  cat >"$KIT_TESTENV/nocrash.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=-
"Auto"="0"
REG
  "$KIT_WINE" regedit /S "$(echo "Z:$KIT_TESTENV/nocrash.reg" | tr / '\\')" >/dev/null 2>&1
  kit_prefix_changed=1
fi
# Wine's own fonts (Debian's fonts-wine: "MS Sans Serif", "Tahoma", "Marlett", ...) lie in its data folder,
# where this Wine does not find them (it asks for "<data>\../fonts"). It does read the prefix's Windows
# fonts folder, bitmap fonts included ("MS Sans Serif" is one), so they are linked there; without them the
# windows' dialog faces fall back to a much wider font and the caption buttons lose their symbols.
wine_fonts=/usr/share/wine/fonts
prefix_fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d "$wine_fonts" ] && [ -d "$prefix_fonts" ]; then
  for f in "$wine_fonts"/*; do
    [ -e "$prefix_fonts/${f##*/}" ] || [ -L "$prefix_fonts/${f##*/}" ] && continue
    ln -s "$f" "$prefix_fonts/" && kit_prefix_changed=1
  done
fi
# Without a window manager (bare Xvfb) Wine waits 2 s for every window it hides, and it leaves the frame,
# caption and menu bar of a "managed" window to the window manager that is not there: Wine draws them
# itself when the prefix says its windows are not managed.
if ! awk '/^\[Software\\\\Wine\\\\X11 Driver\]/ { s = 1; next } /^\[/ { s = 0 } s && /^"Managed"="N"/ { f = 1 } END { exit !f }' \
     "$WINEPREFIX/user.reg" 2>/dev/null; then
  cat >"$KIT_TESTENV/unmanaged.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
  "$KIT_WINE" regedit /S "$(echo "Z:$KIT_TESTENV/unmanaged.reg" | tr / '\\')" >/dev/null 2>&1
  kit_prefix_changed=1
fi
[ -z "$kit_prefix_changed" ] || /usr/lib/wine/wineserver -k 2>/dev/null || true
# Started here, detached from our output: a wineserver holding a pipe open would stall whoever reads it.
/usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null || true
# Wine's own services (explorer, rpcss, ...) start with the first program and inherit its output; start them
# here, detached, so that no test's output pipe stays open until they go idle.
"$KIT_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true

kit_env_stop() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "$kit_pg_dir" ]; then
    su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$kit_pg_dir/data' -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$kit_pg_dir"
  fi
  [ -n "$kit_xvfb_pid" ] && kill "$kit_xvfb_pid" 2>/dev/null || true
}
