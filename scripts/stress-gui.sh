#!/usr/bin/env bash
# Runs the GUI and window-manager tests several times in a row while two
# other builds of the program keep the cores busy, then lists every process
# that the runs left behind (there must be none).
# Usage: scripts/stress-gui.sh [ROUNDS]   (after scripts/build.sh; default 10)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELBO_BUILD_DIR:-$root/build}"
rounds="${1:-10}"
load_dir="$(mktemp -d)"
before="$(mktemp)"
ps -eo pid=,comm= | sort -n >"$before"

# Two builds from scratch beside the tests, started again as long as the
# tests run; without ccache, so that they really compile.
load() {
  local dir="$load_dir/$1"
  while :; do
    rm -rf "$dir"
    CCACHE_DISABLE=1 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null 2>&1 || return
    CCACHE_DISABLE=1 cmake --build "$dir" -j1 >/dev/null 2>&1
  done
}
load a & load_a=$!
load b & load_b=$!
trap 'kill $load_a $load_b 2>/dev/null; pkill -P $load_a; pkill -P $load_b; rm -rf "$load_dir" "$before"' EXIT

status=0
for ((i = 1; i <= rounds; i++)); do
  echo "== Durchgang $i von $rounds"
  if ! ctest --test-dir "$build" -L "^(gui|wm)$" --output-on-failure -j1; then
    status=1
    break
  fi
done
kill $load_a $load_b 2>/dev/null
pkill -f "$load_dir" 2>/dev/null
sleep 2
echo "== Prozesse, die nach den Läufen neu sind:"
ps -eo pid=,comm= | sort -n | comm -13 "$before" - | grep -Ev " (ps|sort|comm|grep|sleep|bash|cmake|ninja|c\+\+|cc1plus|as|ld|moc|rcc|uic|automoc)$" || echo "(keine)"
exit $status
