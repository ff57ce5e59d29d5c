#!/bin/sh
# Runs a command on a D-Bus session bus of its own that starts no services
# (private-session.conf, as private_bus.sh), with gnome-keyring's Secret
# Service on it: for the tests of the results secret, which the program
# keeps in the keychain. The keyring lives in a home directory of its own
# and keeps its secrets in the in-memory "session" collection. Only the
# daemon started here can own the name (the bus activates nothing), and the
# command runs once it does; the daemon's output goes nowhere, so nothing
# holds the caller's pipes once the command and its bus have ended.
# Usage: keyring_bus.sh COMMAND [ARGS...]
here=$(cd "$(dirname "$0")" && pwd)
if [ "$1" != "--on-the-bus" ]; then
  exec dbus-run-session --config-file="$here/private-session.conf" -- sh "$here/keyring_bus.sh" --on-the-bus "$@"
fi
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
tries=0
until dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ]; then
    echo "keyring_bus.sh: gnome-keyring-daemon did not come up on the bus" >&2
    exit 1
  fi
  sleep 0.05
done
# VELBO_KEYRING_NO_DEFAULT=1 leaves the keyring without a default
# collection: it answers, but storing would need a prompt, which cannot
# appear on this bus.
if [ -z "$VELBO_KEYRING_NO_DEFAULT" ]; then
  dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.Secret.Service.SetAlias string:default objpath:/org/freedesktop/secrets/collection/session >/dev/null
fi
"$@"
