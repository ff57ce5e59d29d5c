#!/bin/sh
# Runs a command on a D-Bus session bus of its own that starts no services,
# so the keychain is known to be absent: the program finds no Secret Service,
# nothing autolaunches a bus of the desktop (dbus-x11) or wakes a keyring
# whose prompt would wait for a person, and the bus ends with the command.
# Usage: private_bus.sh COMMAND [ARGS...]
exec dbus-run-session --config-file="$(dirname "$0")/private-session.conf" -- "$@"
