#!/usr/bin/env bash
# Times the generation run on the largest quiz (65,535 questions, four answers,
# every text 100 characters of German with umlauts) against cp of the same
# output bytes, and its peak memory.
#   bench/gen_bench.sh            Release build in build-bench/, 5 runs
#   RUNS=3 BUILD_DIR=... bench/gen_bench.sh
#   TEXT_LENGTH=300 bench/gen_bench.sh   texts of 300 characters
#   PHP_CHECK=1 bench/gen_bench.sh   also times php -l of the generated result.inc
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
runs=${RUNS:-5}
questions=${QUESTIONS:-65535}
length=${TEXT_LENGTH:-100}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBO_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target velbo-bench-gen >/dev/null
bench="$build/bench/velbo-bench-gen"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" make "$work/fragen.txt" "$questions" "$length"

now() { date +%s%N; }
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }

best_gen=""
best_inproc=""
best_cp=""
best_cat=""
peak=0
for i in $(seq "$runs"); do
    rm -rf "$work/out" "$work/copy"
    mkdir "$work/out" "$work/copy"
    sync
    t0=$(now)
    /usr/bin/time -f '%M' -o "$work/rss" "$bench" run "$work/fragen.txt" "$work/out/" > "$work/log"
    t1=$(now)
    sync
    c0=$(now)
    cp "$work"/out/* "$work/copy/"
    c1=$(now)
    rm -rf "$work/copy" && mkdir "$work/copy" && sync
    k0=$(now)
    for f in "$work"/out/*; do cat "$f" > "$work/copy/${f##*/}"; done
    k1=$(now)
    gen=$(ms "$t0" "$t1")
    copy=$(ms "$c0" "$c1")
    catcopy=$(ms "$k0" "$k1")
    rss=$(cat "$work/rss")
    inproc=$(sed -n 's/^total \([0-9.]*\) ms.*/\1/p' "$work/log")
    echo "run $i: generation ${gen} ms (process), cp ${copy} ms, cat ${catcopy} ms, peak RSS ${rss} KiB"
    if [[ -z "$best_gen" ]] || (( $(echo "$gen < $best_gen" | bc) )); then best_gen=$gen; fi
    if [[ -z "$best_inproc" ]] || (( $(echo "$inproc < $best_inproc" | bc) )); then best_inproc=$inproc; fi
    if [[ -z "$best_cp" ]] || (( $(echo "$copy < $best_cp" | bc) )); then best_cp=$copy; fi
    if [[ -z "$best_cat" ]] || (( $(echo "$catcopy < $best_cat" | bc) )); then best_cat=$catcopy; fi
    (( rss > peak )) && peak=$rss
done
echo "--- last run, steps inside the process:"
cat "$work/log"
echo "--- the steps of genINC_Files one by one:"
rm -rf "$work/out2" && mkdir "$work/out2"
"$bench" steps "$work/fragen.txt" "$work/out2/"
bytes=$(du -cb "$work"/out/* | tail -1 | cut -f1)
echo "--- summary"
echo "output bytes:      $bytes ($(echo "scale=1; $bytes / 1048576" | bc) MiB)"
echo "generation (best): $best_gen ms"
echo "  in the process:   $best_inproc ms  (load, grid and genINC_Files, without process start and exit)"
echo "cp floor (best):   $best_cp ms  (cp uses copy_file_range: no user-space copy)"
echo "cat copy (best):   $best_cat ms  (read/write through user space)"
echo "ratio to cp:       $(echo "scale=2; $best_gen / $best_cp" | bc)"
echo "ratio to cat:      $(echo "scale=2; $best_gen / $best_cat" | bc)"
echo "peak RSS (max):    $peak KiB = $(echo "scale=2; $peak * 1024 / $bytes" | bc) x output size"

if [[ "${PHP_CHECK:-0}" == 1 && -x /usr/bin/php ]]; then
    echo "--- php -l result.inc (compile only)"
    /usr/bin/time -f 'php: %e s, %M KiB' php -n -d memory_limit=-1 -l "$work/out/result.inc"
fi
