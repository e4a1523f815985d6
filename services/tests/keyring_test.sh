#!/bin/sh
# Runs tst_keychain three ways: against a real gnome-keyring in a private
# session bus, with no session bus at all, and with a Secret Service that
# never answers. DISPLAY is unset so the keyring never asks for a password.
set -eu
test_binary=$1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/home"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS || true

echo "== with gnome-keyring"
dbus-run-session -- sh -c '
  # A throw-away keyring; an empty password would leave it without a login collection.
  printf "datewright-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$1" roundTrip neverSavedReadIsSilent migrateLegacy
' keyring "$test_binary"

echo "== with a silent Secret Service"
dbus-run-session -- "$test_binary" silentSecretServiceTimesOut

echo "== with no session bus"
DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" "$test_binary" noSecretServiceAnswersPromptly
