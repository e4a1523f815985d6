#!/usr/bin/env bash
# Start-up figures: the engine's process start to first reply (hyperfine), and the
# application's process start to first frame under Xvfb (median of runs).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
runs=${RUNS:-10}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT

echo "engine: process start to first reply"
printf '{"id":1,"method":"version","params":{}}\n' > "$scratch/request"
DATEWRIGHT_SETTINGS_DIR="$scratch/settings" hyperfine --warmup 5 --runs 50 \
  "sh -c 'true < $scratch/request'" \
  "sh -c '$build/engine/datewright-engine < $scratch/request'"

echo "application: process start to first frame"
Xvfb :93 -screen 0 1400x900x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
mkdir -p "$scratch/runtime" && chmod 700 "$scratch/runtime"
times=()
for _ in $(seq "$runs"); do
  out=$(DISPLAY=:93 XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
        XDG_DATA_HOME="$scratch/data" DATEWRIGHT_STARTUP_TRACE=1 \
        timeout 3 "$build/app/datewright" 2>&1 >/dev/null | grep -m1 'first frame' || true)
  times+=("$(echo "$out" | grep -o '[0-9]\+')")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median " a[int((NR+1)/2)] " ms over " NR " runs"}'
