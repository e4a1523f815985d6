#!/bin/sh
# Starts the real application on a folder and hands it files from 20 later
# launches while it plans, in a private session bus with a real keyring (the
# keyring's answers take a trip through the event loop). The first instance
# must take every hand-over and stay alive.
set -eu
app=$1

tmp=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/home" "$tmp/settings" "$tmp/docs"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
export DATEWRIGHT_SETTINGS_DIR="$tmp/settings"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS || true

i=0
while [ $i -lt 200 ]; do
  i=$((i + 1))
  printf 'Invoice %d\nDate: %02d March 2019\nTotal due\n' $i $((i % 28 + 1)) > "$tmp/docs/invoice-$i.txt"
done

export app tmp
dbus-run-session -- sh -eu -c '
  printf "datewright-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$app" "$tmp/docs" 2>"$tmp/first.err" &
  first=$!
  trap "kill $first 2>/dev/null || true" EXIT
  socket="$XDG_RUNTIME_DIR/org.datewright.Datewright"
  n=0
  until [ -S "$socket" ]; do
    n=$((n + 1)); [ $n -lt 200 ] || { echo "the first instance never listened"; exit 1; }
    kill -0 $first 2>/dev/null || { echo "the first instance ended at start"; cat "$tmp/first.err"; exit 1; }
    sleep 0.05
  done
  i=0
  while [ $i -lt 20 ]; do
    i=$((i + 1))
    # A launch that finds no first instance would become one and stay.
    if ! timeout 10 "$app" "$tmp/docs/invoice-$i.txt"; then
      echo "hand-over $i failed"
      kill -0 $first 2>/dev/null || echo "the first instance had ended"
      cat "$tmp/first.err"; exit 1
    fi
    if ! kill -0 $first 2>/dev/null; then
      wait $first || echo "the first instance ended with status $? after hand-over $i"
      cat "$tmp/first.err"; exit 1
    fi
  done
  # The last hand-overs are still being planned: give them a moment to go wrong.
  n=0
  while [ $n -lt 10 ]; do
    n=$((n + 1)); sleep 0.05
    if ! kill -0 $first 2>/dev/null; then
      wait $first || echo "the first instance ended with status $? after the hand-overs"
      cat "$tmp/first.err"; exit 1
    fi
  done
  kill $first
  wait $first 2>/dev/null || true
  echo "20 hand-overs taken, the first instance stayed alive"
'
