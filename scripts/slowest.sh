#!/usr/bin/env bash
# Prints where the last build spent its time, from ninja's log: the slowest steps (compiling a
# file, moc, linking), then the time summed per target. Times are those of each step's last
# run, in seconds of wall time as ninja measured them.
#   bash scripts/slowest.sh [build-dir] [count]     (defaults: build, 25)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
COUNT=${2:-25}
LOG=$BUILD_DIR/.ninja_log
[ -f "$LOG" ] || { echo "No ninja log in $BUILD_DIR: build there first." >&2; exit 1; }

# Columns of the log (v5): start end mtime output hash. A step with several outputs (moc) has a
# line per output with the same hash and counts once; a later line for an output (from an
# incremental build) replaces the earlier one.
awk -v count="$COUNT" '
  NR == 1 || /^#/ { next }
  $4 ~ /^\// { next }
  { dauer[$4] = ($2 - $1) / 1000.0; hash[$4] = $5 }
  END {
    for (o in dauer) {
      if (gesehen[hash[o]]++) continue
      n++; d[n] = dauer[o]; name[n] = o
      t = o
      if (o ~ /\.dir\//) { art = "c"; sub(/\.dir\/.*/, "", t) }
      else if (o ~ /_autogen\//) { art = "m"; sub(/_autogen\/.*/, "", t) }
      else { art = "l"; sub(/\[.*/, "", t); sub(/^(.*\/)?lib/, "", t); sub(/\.(a|so)$/, "", t) }
      sub(/.*\//, "", t)
      if (o ~ /_autogen\/mocs_compilation\.cpp\.o$/) art = "m"
      zeit[t, art] += d[n]; summe[t] += d[n]; gesamt += d[n]
      if (art == "c") dateien[t]++
    }
    printf "Slowest %d of %d steps (s):\n", (count < n ? count : n), n
    cmd = "sort -rn | head -n " count
    for (i = 1; i <= n; i++) printf "%7.1f  %s\n", d[i], name[i] | cmd
    close(cmd)
    printf "\nPer target (s):    total  compile    files      moc     link\n"
    cmd = "sort -k2 -rn"
    for (t in summe)
      printf "%-20s %7.1f  %7.1f  %7d  %7.1f  %7.1f\n", t, summe[t], zeit[t, "c"], dateien[t],
             zeit[t, "m"], zeit[t, "l"] | cmd
    close(cmd)
    printf "%-20s %7.1f\n", "all", gesamt
  }
' "$LOG"
