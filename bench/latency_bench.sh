#!/usr/bin/env bash
# Publishing over a slow line: a proxy on 127.0.0.1 (bench/delay_proxy.py)
# adds 50 ms to every round trip, data connections included, in front of
# the FTP, FTPS and SFTP test servers on 127.0.0.2. Each publishes the
# 50-question quiz (five files): the program's run against curl uploading
# the same five files over one connection (curl -T "{a,b,c,d,e}") and
# against the physical floor, the round trips the protocol cannot do
# without times 50 ms.
#
#   bench/latency_bench.sh [TRIALS]   (default 2, the best counts; build dir: $VELBO_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
trials=${1:-2}
delay=50

source "$root/bench/publish_bench_setup.sh"

# Passive ports of the two FTP servers: a free block each.
free_block() {
  /usr/bin/python3 - "$1" <<'PY'
import socket, sys
base = int(sys.argv[1])
while True:
    ok = True
    for p in range(base, base + 20):
        for host in ("127.0.0.1", "127.0.0.2"):
            s = socket.socket()
            try:
                s.bind((host, p))
            except OSError:
                ok = False
            finally:
                s.close()
    if ok:
        print("%d-%d" % (base, base + 19))
        break
    base += 20
PY
}
ftp_passive=$(free_block 41000)
ftps_passive=$(free_block $(( ${ftp_passive#*-} + 1 )))

mkdir -p "$work/ftp/htdocs" "$work/ftps" "$work/sftp/htdocs" "$work/trust"
VELBO_TEST_BIND=127.0.0.2 VELBO_TEST_PASSIVE_PORTS=$ftp_passive \
  /usr/bin/python3 "$root/tests/support/ftp_server.py" "$work/ftp" "$work/ftp.log" >"$work/ftp.out" 2>"$work/ftp.err" &
pids+=($!)
VELBO_TEST_BIND=127.0.0.2 VELBO_TEST_PASSIVE_PORTS=$ftps_passive \
  /usr/bin/python3 -W ignore "$root/tests/support/ftps_server.py" "$work/ftps" >"$work/ftps.out" 2>"$work/ftps.err" &
pids+=($!)
VELBO_TEST_BIND=127.0.0.2 /usr/bin/python3 -W ignore "$root/tests/support/sftp_server.py" "$work/sftp" "$work/sftp.log" \
  "$work/sftp.key" >"$work/sftp.out" 2>"$work/sftp.err" &
pids+=($!)
wait_for "$work/ftp.out" "FTP server"
wait_for "$work/ftps.out" "FTPS server"
wait_for "$work/sftp.out" "SFTP server"
mkdir -p "$work/ftps/home/htdocs"
ftp_port=$(awk '{print $2}' "$work/ftp.out")
ftps_port=$(sed -n 's/.*good=\([0-9]*\).*/\1/p' "$work/ftps.out")
read -r _ sftp_port sftp_fp <"$work/sftp.out"

/usr/bin/python3 "$root/bench/delay_proxy.py" "$delay" 127.0.0.2 "$ftp_port" "$ftp_passive" "$ftps_port" \
  "$ftps_passive" "$sftp_port" >"$work/proxy.out" 2>"$work/proxy.err" &
pids+=($!)
wait_for "$work/proxy.out" "delay proxy"

"$driver" generate "$work/quiz"
files="{$(cd "$work/quiz" && echo style.css result.inc quiz.inc result.php quiz.php | tr ' ' ',')}"
curl_ftp() { (cd "$work/quiz" && curl -sS -T "$files" "ftp://velbo:geheim@127.0.0.1:$ftp_port/htdocs/"); }
curl_ftps() {
  (cd "$work/quiz" && curl -sS --ssl-reqd --cacert "$work/ftps/ca.pem" -T "$files" \
    "ftp://velbo:geheim@127.0.0.1:$ftps_port/htdocs/")
}
curl_sftp() {
  (cd "$work/quiz" && curl -sS --hostpubsha256 "${sftp_fp#SHA256:}" -T "$files" \
    "sftp://velbo:geheim@127.0.0.1:$sftp_port/htdocs/")
}

# The host key trusted first (one run that is refused).
"$driver" publish "$work/quiz" "$sftp_port" 1 sftp "$work/trust" >/dev/null

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
min() { if [[ -z $1 ]] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }
vp= cp= vf= cf= vs= cs=
for _ in $(seq "$trials"); do
  vp=$(min "$vp" "$("$driver" publish "$work/quiz" "$ftp_port" 1)")
  start=$(date +%s%N); curl_ftp; cp=$(min "$cp" "$(ms_since "$start")")
  vf=$(min "$vf" "$("$driver" publish "$work/quiz" "$ftps_port" 1 ftps "$work/ftps/ca.pem")")
  start=$(date +%s%N); curl_ftps; cf=$(min "$cf" "$(ms_since "$start")")
  vs=$(min "$vs" "$("$driver" publish "$work/quiz" "$sftp_port" 1 sftp "$work/trust")")
  start=$(date +%s%N); curl_sftp; cs=$(min "$cs" "$(ms_since "$start")")
done
for f in style.css result.inc quiz.inc result.php quiz.php; do
  cmp -s "$work/quiz/$f" "$work/ftp/htdocs/$f" || { echo "$f differs on the FTP server" >&2; exit 1; }
  cmp -s "$work/quiz/$f" "$work/ftps/home/htdocs/$f" || { echo "$f differs on the FTPS server" >&2; exit 1; }
  cmp -s "$work/quiz/$f" "$work/sftp/htdocs/$f" || { echo "$f differs on the SFTP server" >&2; exit 1; }
done

# The floor: round trips no client of the protocol can save, for five
# small files over one connection.
#   FTP:  connect+greeting, USER, PASS, CWD; per file PASV, data connect, STOR, 226   =  4 + 5*4 = 24
#   FTPS: connect+greeting, AUTH TLS, TLS 1.3 handshake, PBSZ, PROT, USER, PASS, CWD;
#         per file PASV, data connect (while STOR goes out), data TLS handshake, 226  =  8 + 5*4 = 28
#   SFTP: connect, version exchange, key exchange (2), service request, password,
#         channel open, subsystem, SFTP init; per file OPEN, WRITE, CLOSE             =  9 + 5*3 = 24
awk -v d="$delay" -v vp="$vp" -v cp="$cp" -v vf="$vf" -v cf="$cf" -v vs="$vs" -v cs="$cs" 'BEGIN {
  printf "slow line: +%d ms per round trip; quiz: 50 questions, 5 files; best of the trials\n", d
  printf "ftp velbo:   %6d ms\nftp curl:    %6d ms\nftp floor:   %6d ms (24 round trips)\n", vp, cp, 24 * d
  printf "ftps velbo:  %6d ms\nftps curl:   %6d ms\nftps floor:  %6d ms (28 round trips)\n", vf, cf, 28 * d
  printf "sftp velbo:  %6d ms\nsftp curl:   %6d ms\nsftp floor:  %6d ms (24 round trips)\n", vs, cs, 24 * d
  printf "ratios velbo/curl: ftp %.2f ftps %.2f sftp %.2f\n", vp / cp, vf / cf, vs / cs
  printf "ratios velbo/floor: ftp %.2f ftps %.2f sftp %.2f\n", vp / (24 * d), vf / (28 * d), vs / (24 * d)
}'
