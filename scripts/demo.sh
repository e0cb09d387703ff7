#!/usr/bin/env bash
# Starts the built program (see run.sh). Unless ZEMBRA_REAL_BENCH=1 is set, the bench simulator
# runs beside it: the Tornavix simulator on a pseudo-terminal, whose path is written as the COM
# port of the bench into the program directory's ZEMBRA.INI, and the simulated converter.
set -euo pipefail
BUILD_DIR=$1; shift
cd "$(dirname "$0")/.."

# Reads KEY of [SECTION] from an INI file (case-insensitive, CRLF lines).
ini_get() {
  awk -v sec="$(echo "$2" | tr 'A-Z' 'a-z')" -v key="$(echo "$3" | tr 'A-Z' 'a-z')" '
    { line = $0; sub(/\r$/, "", line); l = tolower(line) }
    l ~ /^\[/ { insec = (l == "[" sec "]"); next }
    insec { k = l; sub(/[ \t]*=.*/, "", k); if (k == key) { v = line; sub(/^[^=]*=/, "", v); print v; exit } }
  ' "$1"
}

# The settings file holds the service key and the FTP and SMTP passwords: a rewrite is made
# for this account only (umask 077) and keeps the file's mode, less any rights of group and
# others, so that it never opens the file to other accounts (and closes one an older run opened).
ini_ersetzen() {
  chmod "$(stat -c '%a' "$1")" "$2" && chmod go= "$2" && mv "$2" "$1"
}

# Sets KEY of [SECTION] to VALUE, keeping the rest of the file (CRLF lines).
ini_set() {
  local tmp="$1.tmp.$$"
  (umask 077; awk -v sec="$(echo "$2" | tr 'A-Z' 'a-z')" -v key="$(echo "$3" | tr 'A-Z' 'a-z')" \
      -v name="$3" -v val="$4" -v hdr="$2" '
    function put() { if (insec && !done) { printf "%s=%s\r\n", name, val; done = 1 } }
    { line = $0; sub(/\r$/, "", line); l = tolower(line) }
    l ~ /^\[/ { put(); insec = (l == "[" sec "]"); print line "\r"; next }
    insec { k = l; sub(/[ \t]*=.*/, "", k); if (k == key) next }
    { print line "\r" }
    END { put(); if (!done) printf "[%s]\r\n%s=%s\r\n", hdr, name, val }
  ' "$1" > "$tmp") && ini_ersetzen "$1" "$tmp"
}

# Removes KEY of [SECTION], keeping the rest of the file (CRLF lines).
ini_del() {
  local tmp="$1.tmp.$$"
  (umask 077; awk -v sec="$(echo "$2" | tr 'A-Z' 'a-z')" -v key="$(echo "$3" | tr 'A-Z' 'a-z')" '
    { line = $0; sub(/\r$/, "", line); l = tolower(line) }
    l ~ /^\[/ { insec = (l == "[" sec "]"); print line "\r"; next }
    insec { k = l; sub(/[ \t]*=.*/, "", k); if (k == key) next }
    { print line "\r" }
  ' "$1" > "$tmp") && ini_ersetzen "$1" "$tmp"
}

# Puts KEY of [SECTION] back as it was before the demo changed it (removed when it was missing).
ini_zurueck() {
  if [ -n "$4" ]; then ini_set "$1" "$2" "$3" "$4"; else ini_del "$1" "$2" "$3"; fi
}

SIM=$BUILD_DIR/tools/tornavix_sim/tornavix_sim
SIM_PID=
PTY_FILE=
INI=
COM=
ALT_PORT=
ALT_PARALLEL=
ALT_COM=
# Stops the simulator and gives the settings file back the bench keys it had before, so that a
# later run with the real bench does not find the simulator's dead port in it.
aufraeumen() {
  if [ -n "$SIM_PID" ]; then kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; fi
  if [ -n "$PTY_FILE" ]; then rm -f "$PTY_FILE"; fi
  if [ -n "$COM" ] && [ -f "$INI" ]; then
    ini_zurueck "$INI" Ports "COM$COM" "$ALT_PORT"
    ini_zurueck "$INI" AD Parallelport "$ALT_PARALLEL"
    ini_zurueck "$INI" AD Com "$ALT_COM"
  fi
}
trap aufraeumen EXIT

if [ "${ZEMBRA_REAL_BENCH:-0}" != 1 ] && [ -x "$SIM" ]; then
  HOME_DIR=${ZEMBRA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zembra}
  # The program directory and its settings file are this account's own, as the program makes
  # them; an existing directory keeps the mode it has.
  if [ ! -d "$HOME_DIR" ]; then
    (umask 077; mkdir -p "$HOME_DIR")
  fi
  INI=$(find "$HOME_DIR" -maxdepth 1 -iname zembra.ini | head -n 1)
  if [ -z "$INI" ]; then
    INI=$HOME_DIR/ZEMBRA.INI
    (umask 077; cp resources/defaults/ZEMBRA.INI "$INI")
    chmod 600 "$INI"
  fi
  PTY_FILE=$(mktemp)
  "$SIM" --pty-file "$PTY_FILE" >/dev/null &
  SIM_PID=$!
  for _ in $(seq 50); do [ -s "$PTY_FILE" ] && break; sleep 0.1; done
  PTY=$(cat "$PTY_FILE")
  if [ -z "$PTY" ]; then echo "The bench simulator did not start." >&2; exit 1; fi
  ALT_COM=$(ini_get "$INI" AD Com)
  NR=$(printf '%s' "$ALT_COM" | tr -dc '0-9')
  NR=${NR:-1}
  # A fresh settings file names no COM port: the demo puts the simulator on COM1.
  ini_set "$INI" AD Com "$NR"
  ALT_PORT=$(ini_get "$INI" Ports "COM$NR")
  ALT_PARALLEL=$(ini_get "$INI" AD Parallelport)
  COM=$NR
  ini_set "$INI" Ports "COM$COM" "$PTY"
  ini_set "$INI" AD Parallelport Simulation
  echo "Bench simulator on $PTY (COM$COM); set ZEMBRA_REAL_BENCH=1 to use the real bench."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Zembra-Control under Xvfb (virtual display :99)."
  xvfb-run -n 99 -s "-screen 0 1400x900x24" "$BUILD_DIR/zembra" "$@"
else
  "$BUILD_DIR/zembra" "$@"
fi
