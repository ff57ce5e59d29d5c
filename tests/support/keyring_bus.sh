#!/bin/sh
# Runs a command on a D-Bus session bus of its own (as the keychain tests) with
# gnome-keyring's Secret Service on it (with_keyring.sh): for the tests of
# the results secret, which the program keeps in the keychain.
# Usage: keyring_bus.sh COMMAND [ARGS...]
here=$(dirname "$0")
exec dbus-run-session -- sh "$here/with_keyring.sh" "$@"
