#!/usr/bin/env bash
# FTPS and SFTP publish benchmark: the program's publish run (five files,
# five connections, the server checked each time) against the curl
# command-line tool uploading the same five files with five calls, to
# pyftpdlib's TLS handler (certificate from a test CA) and asyncssh's SFTP
# server on 127.0.0.1.
#
#   bench/secure_bench.sh [ROUNDS]   (default 10; build dir: $VELBO_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
rounds=${1:-10}

source "$root/bench/publish_bench_setup.sh"

mkdir -p "$work/ftps" "$work/sftp/home/htdocs" "$work/trust"
/usr/bin/python3 -W ignore "$root/tests/support/ftps_server.py" "$work/ftps" >"$work/ftps.out" 2>"$work/ftps.err" &
pids+=($!)
/usr/bin/python3 -W ignore "$root/tests/support/sftp_server.py" "$work/sftp/home" "$work/sftp.log" "$work/sftp.key" \
  >"$work/sftp.out" 2>"$work/sftp.err" &
pids+=($!)
wait_for "$work/ftps.out" "FTPS server"
wait_for "$work/sftp.out" "SFTP server"
mkdir -p "$work/ftps/home/htdocs"
ftps_port=$(sed -n 's/.*good=\([0-9]*\).*/\1/p' "$work/ftps.out")
read -r _ sftp_port sftp_fp <"$work/sftp.out"

"$driver" generate "$work/quiz"
files=(style.css result.inc quiz.inc result.php quiz.php)
curl_ftps() {
  for f in "${files[@]}"; do
    curl -sS --ssl-reqd --cacert "$work/ftps/ca.pem" --ftp-method singlecwd -T "$work/quiz/$f" \
      "ftp://velbo:geheim@127.0.0.1:$ftps_port/htdocs/"
  done
}
curl_sftp() {
  for f in "${files[@]}"; do
    curl -sS --hostpubsha256 "${sftp_fp#SHA256:}" -T "$work/quiz/$f" "sftp://velbo:geheim@127.0.0.1:$sftp_port/htdocs/"
  done
}

# Warm-up (and the host key trusted), then three interleaved trials; the
# best of each counts (the machine is shared).
"$driver" publish "$work/quiz" "$ftps_port" 1 ftps "$work/ftps/ca.pem" >/dev/null
"$driver" publish "$work/quiz" "$sftp_port" 1 sftp "$work/trust" >/dev/null
curl_ftps
curl_sftp
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
min() { if [[ -z $1 ]] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }
vf= cf= vs= cs=
for _ in 1 2 3; do
  vf=$(min "$vf" "$("$driver" publish "$work/quiz" "$ftps_port" "$rounds" ftps "$work/ftps/ca.pem")")
  start=$(date +%s%N); for _ in $(seq "$rounds"); do curl_ftps; done; cf=$(min "$cf" "$(ms_since "$start")")
  vs=$(min "$vs" "$("$driver" publish "$work/quiz" "$sftp_port" "$rounds" sftp "$work/trust")")
  start=$(date +%s%N); for _ in $(seq "$rounds"); do curl_sftp; done; cs=$(min "$cs" "$(ms_since "$start")")
done

for f in "${files[@]}"; do
  cmp -s "$work/quiz/$f" "$work/ftps/home/htdocs/$f" || { echo "$f differs on the FTPS server" >&2; exit 1; }
  cmp -s "$work/quiz/$f" "$work/sftp/home/htdocs/$f" || { echo "$f differs on the SFTP server" >&2; exit 1; }
done

awk -v r="$rounds" -v vf="$vf" -v cf="$cf" -v vs="$vs" -v cs="$cs" 'BEGIN {
  printf "quiz: 50 questions, 5 files; %d rounds, best of 3 trials\n", r
  printf "ftps velbo: %8.2f ms per publish\n", vf / r
  printf "ftps curl:  %8.2f ms per publish\n", cf / r
  printf "ftps ratio: %.2f\n", vf / cf
  printf "sftp velbo: %8.2f ms per publish\n", vs / r
  printf "sftp curl:  %8.2f ms per publish\n", cs / r
  printf "sftp ratio: %.2f\n", vs / cs
}'
