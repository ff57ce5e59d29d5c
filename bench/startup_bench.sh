#!/usr/bin/env bash
# Start-up of the desktop program until its window is first painted: an empty
# working directory against one with a question file of 65,535 questions
# (four answers each, texts of 100 and of 300 characters). Reports wall time and peak memory (median of RUNS),
# and the time to page through the whole grid.
#
#   bench/startup_bench.sh                 under Xvfb (xvfb-run), as a user's X server
#   BENCH_PLATFORM=offscreen bench/startup_bench.sh
#
# The program ends itself after the first paint (VELBO_BENCH_QUIT_AFTER_SHOW=1)
# without the close sequence, so nothing is written. Target: under one second.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
program=${VELBO_PROGRAM:-$build/app/velbo-generator}
runs=${RUNS:-5}
platform=${BENCH_PLATFORM:-xcb}

if [[ ! -x $program ]]; then
  echo "velbo-generator not found at $program (build it first or set VELBO_BUILD_DIR)" >&2
  exit 1
fi
program=$(realpath "$program")
if [[ $platform == xcb && -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env BENCH_PLATFORM=xcb "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/big" "$work/long"
# The largest quiz a teacher can have: 65,535 questions of four answers, every
# text German with umlauts (Windows-1252, as the program writes it), 100
# characters in "big" and 300 in "long".
make_quiz() {
  LC_ALL=C awk -v len="$1" 'function text(kind, n,   t) {
    t = kind " " n ": Welche Gr\366\337e hat das Gef\344\337 in dieser Aufgabe, und wie lautet die Antwort?"
    while (length(t) < len) t = t " \334bung macht den Meister, sagt die Lehrerin"
    return substr(t, 1, len)
  }
  BEGIN {
    ORS = "\r\n"
    print "V1.00"; print "Gro\337es Quiz"
    for (i = 1; i <= 65535; i++) {
      print text("Frage", i); print (i % 4) + 1
      for (a = 1; a <= 4; a++) print text("Antwort", i * 4 + a)
      print "*"
    }
  }'
}
make_quiz 100 > "$work/big/fragen.txt"
make_quiz 300 > "$work/long/fragen.txt"

# One start: "<seconds> <peak KiB>".
one_run() {
  (cd "$1" && VELBO_BENCH_QUIT_AFTER_SHOW=1 QT_QPA_PLATFORM=$platform \
     /usr/bin/time -f "%e %M" -o "$work/time.txt" "$program" >/dev/null 2>&1)
  cat "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report() {
  local name=$1 dir=$2 times=() mems=()
  one_run "$dir" >/dev/null # warm the file cache
  for ((i = 0; i < runs; i++)); do
    read -r t m < <(one_run "$dir")
    times+=("$t"); mems+=("$m")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median)
  printf '%-28s wall %6.2f s   peak RSS %7.1f MiB   (runs: %s)\n' "$name" "$t" "$(awk -v k="$m" 'BEGIN { print k / 1024 }')" "${times[*]}"
}

echo "platform: $platform, $(nproc) cores, question files $(du -h "$work/big/fragen.txt" | cut -f1) and $(du -h "$work/long/fragen.txt" | cut -f1)"
report "empty directory" "$work/empty"
report "65,535 questions, 100 ch." "$work/big"
report "65,535 questions, 300 ch." "$work/long"
# Paging through the whole grid once the window shows; smooth is well under
# the 16 ms of one frame at 60 Hz.
(cd "$work/big" && VELBO_BENCH_SCROLL=1 QT_QPA_PLATFORM=$platform "$program" 2>/dev/null)
