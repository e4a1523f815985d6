#!/bin/sh
# Runs tst_forget against a throw-away gnome-keyring in a private session bus,
# with scratch XDG folders (the login entry goes to $XDG_CONFIG_HOME/autostart).
set -eu
test_binary=$1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/home"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS || true

dbus-run-session -- sh -c '
  printf "datewright-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$1"
' forget "$test_binary"
