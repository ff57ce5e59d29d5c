#!/usr/bin/env bash
# FTP publish benchmark: the program's publish run (five files, five
# connections) against the curl command-line tool uploading the same five
# files with five calls, both to pyftpdlib on 127.0.0.1.
#
#   bench/ftp_bench.sh [ROUNDS]      (default 20; build dir: $VELBO_BUILD_DIR or build/;
#                                     $VELBO_BENCH_FTP: a driver built elsewhere)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
rounds=${1:-20}

driver=${VELBO_BENCH_FTP:-}
if [[ -z $driver ]]; then
  cmake --build "$build" --target velbo-bench-ftp >/dev/null
  driver=$(find "$build" -name velbo-bench-ftp -type f -perm -u+x | head -n1)
fi
[[ -x $driver ]] || { echo "velbo-bench-ftp not built (is bench/ part of the build?)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/htdocs"
/usr/bin/python3 "$root/tests/support/ftp_server.py" "$work/home" "$work/ftp.log" >"$work/ports" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  [[ -s $work/ports ]] && break
  sleep 0.05
done
read -r _ port _ <"$work/ports" || { echo "FTP server did not start" >&2; cat "$work/server.err" >&2; exit 1; }

"$driver" generate "$work/quiz"
files=(style.css result.inc quiz.inc result.php quiz.php)
bytes=0
for f in "${files[@]}"; do bytes=$((bytes + $(stat -c %s "$work/quiz/$f"))); done

# One warm-up publish each, then the measured rounds.
"$driver" publish "$work/quiz" "$port" 1 >/dev/null
curl_round() {
  for f in "${files[@]}"; do
    curl -sS --disable-epsv --ftp-method singlecwd -T "$work/quiz/$f" "ftp://velbo:geheim@127.0.0.1:$port/htdocs/"
  done
}
curl_round
curl_one_call() { # for comparison: one process, one connection for all five
  (cd "$work/quiz" && curl -sS --disable-epsv --ftp-method singlecwd \
    -T "{style.css,result.inc,quiz.inc,result.php,quiz.php}" "ftp://velbo:geheim@127.0.0.1:$port/htdocs/")
}

# Three trials, interleaved; the best of each counts (the machine is shared).
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
min() { if [[ -z $1 ]] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }
velbo_ms= curl_ms= curl1_ms=
for _ in 1 2 3; do
  velbo_ms=$(min "$velbo_ms" "$("$driver" publish "$work/quiz" "$port" "$rounds")")
  start=$(date +%s%N)
  for _ in $(seq "$rounds"); do curl_round; done
  curl_ms=$(min "$curl_ms" "$(ms_since "$start")")
  start=$(date +%s%N)
  for _ in $(seq "$rounds"); do curl_one_call; done
  curl1_ms=$(min "$curl1_ms" "$(ms_since "$start")")
done

for f in "${files[@]}"; do cmp -s "$work/quiz/$f" "$work/home/htdocs/$f" || { echo "$f differs on the server" >&2; exit 1; }; done

awk -v r="$rounds" -v v="$velbo_ms" -v c="$curl_ms" -v c1="$curl1_ms" -v b="$bytes" 'BEGIN {
  printf "quiz: 50 questions, 5 files, %d bytes; %d rounds, best of 3 trials\n", b, r
  printf "velbo publish run: %8.1f ms total, %6.2f ms per publish\n", v, v / r
  printf "curl, 5 calls:     %8.1f ms total, %6.2f ms per publish\n", c, c / r
  printf "ratio velbo/curl:  %.2f  (below 1: faster than curl)\n", v / c
  printf "for comparison, curl, 1 call, 1 connection: %6.2f ms per publish\n", c1 / r
}'
