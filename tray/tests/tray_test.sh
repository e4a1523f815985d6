#!/bin/sh
# Runs tst_trayhost in a private X server with a system tray (trayer) at the
# top right of the screen; pictures go to the folder given second.
set -eu
test_binary=$1
shots=$2

for tool in Xvfb trayer xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it); the tray item cannot be tried without it"
    exit 77
  fi
done

tmp=$(mktemp -d)
xvfb= tray=
cleanup() {
  [ -n "$tray" ] && kill "$tray" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/cache" "$shots"
chmod 700 "$tmp/run"

# A display number of the server's own choosing, so that parallel runs never meet.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
n=0
until [ -s "$tmp/display" ]; do
  n=$((n + 1)); [ $n -lt 100 ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(cat "$tmp/display")"
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --transparent false \
  >"$tmp/trayer.log" 2>&1 &
tray=$!

export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export QT_QPA_PLATFORM=xcb DATEWRIGHT_TRAY_SHOTS="$shots"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS || true
# No desktop session bus: the icon goes to the X tray, as on a desktop without a notifier watcher.
status=0
"$test_binary" || status=$?
kill -0 "$tray" 2>/dev/null || { echo "trayer ended:"; cat "$tmp/trayer.log"; }
exit $status
