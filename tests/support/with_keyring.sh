#!/bin/sh
# Runs a command with gnome-keyring's Secret Service on the current D-Bus
# session bus (start it under dbus-run-session, so the bus is private and
# goes with the command), in a home directory of its own. Secrets go into
# the keyring's in-memory "session" collection, made the default one: the
# login keyring would first have to be created through a prompt window.
set -e
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.SetAlias string:default objpath:/org/freedesktop/secrets/collection/session >/dev/null
"$@"
