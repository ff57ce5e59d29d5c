# Sourced by the publish benchmarks after they set $root and $build: builds
# the driver ($driver), makes a working directory ($work) that goes on exit
# together with every server whose process id is added to $pids, and gives
# wait_for FILE NAME, which waits until a server has written its start line.
cmake --build "$build" --target velbo-bench-ftp >/dev/null
driver=$(find "$build" -name velbo-bench-ftp -type f -perm -u+x | head -n1)
[[ -x $driver ]] || { echo "velbo-bench-ftp not built" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() { for _ in $(seq 200); do [[ -s $1 ]] && return 0; sleep 0.05; done; echo "$2 did not start" >&2; exit 1; }
