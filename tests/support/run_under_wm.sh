#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, on the first free display
# number) under the openbox window manager, and ends both afterwards.
# Usage: run_under_wm.sh COMMAND [ARGS...]
set -uo pipefail
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3 once it
# accepts connections. The number is read from a pipe: the read waits as long
# as Xvfb takes to start on a busy machine, and ends at once if Xvfb exits.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r -t 120 display <"$work/display"
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 1200); do
  wm_up && break
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
if ! wm_up; then
  echo "openbox did not start on $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb has ended:" >&2; cat "$work/xvfb.log" >&2; }
  exit 1
fi

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$@"
