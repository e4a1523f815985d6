#!/usr/bin/env bash
# The proposal list with 50,000 rows under Xvfb: makes a folder of small dated
# files, has the engine plan it once (its reply is kept for the next runs), and
# measures the rename pane on that reply.
#   DISPLAY_NUMBER (default 99)  the Xvfb display to start
#   FILES (default 50000)        how many files the folder holds
#   WORK (default /tmp/datewright-proposal-list)  where the folder and the reply are kept
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$here/build"
files=${FILES:-50000}
work=${WORK:-/tmp/datewright-proposal-list}
display=":${DISPLAY_NUMBER:-99}"
folder="$work/files-$files"
reply="$work/status-$files.json"

if [ ! -d "$folder" ]; then
  mkdir -p "$folder.part"
  python3 - "$folder.part" "$files" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
months = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
kinds = ["Invoice", "Letter", "Receipt", "Statement", "Minutes", "Notice"]
for i in range(n):
    folder = os.path.join(root, "box %02d" % (i % 50))
    os.makedirs(folder, exist_ok=True)
    kind = kinds[i % len(kinds)]
    y, m, d = 1995 + (i * 7) % 30, (i * 5) % 12, 1 + (i * 11) % 28
    date = ["%d %s %d" % (d, months[m], y), "%d-%02d-%02d" % (y, m + 1, d), "%s %d, %d" % (months[m], d, y)][i % 3]
    body = ("%s no. %d\nDate: %s\n\nThank you for your business.\n" % (kind, i, date)) if i % 10 else \
           ("Notes %d\nnothing dated here\n" % i)
    with open(os.path.join(folder, "%s %05d.txt" % (kind.lower(), i)), "w") as f:
        f.write(body)
PY
  mv "$folder.part" "$folder"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
mkdir -p "$scratch/runtime" && chmod 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache"

if [ ! -s "$reply" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/proposal_list/datewright_proposal_list_bench" record "$folder" "$reply"
fi

Xvfb "$display" -screen 0 1400x900x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/proposal_list/datewright_proposal_list_bench" "$reply"
