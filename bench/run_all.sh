#!/usr/bin/env bash
# Builds in release mode and runs every benchmark of the project, then prints
# one table (Markdown) with the figures and their ratios.
#   bash bench/run_all.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release=${VELBO_RELEASE_DIR:-$root/build-release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release" -j"$(nproc)" >/dev/null

echo "generation run ..." >&2
RUNS=${RUNS:-5} bash "$root/bench/gen_bench.sh" >"$out/gen.txt"
RUNS=${RUNS:-5} TEXT_LENGTH=300 bash "$root/bench/gen_bench.sh" >"$out/gen300.txt"
echo "start-up ..." >&2
VELBO_BUILD_DIR=$release RUNS=${RUNS:-5} bash "$root/bench/startup_bench.sh" >"$out/startup.txt"
echo "publish ..." >&2
VELBO_BUILD_DIR=$release bash "$root/bench/ftp_bench.sh" 20 >"$out/ftp.txt"
echo "import ..." >&2
bash "$root/bench/import_bench.sh" >"$out/import.txt"
echo "publish by FTPS and SFTP ..." >&2
VELBO_BUILD_DIR=$release bash "$root/bench/secure_bench.sh" 10 >"$out/secure.txt"
echo "formulas ..." >&2
RUNS=${RUNS:-9} bash "$root/bench/formula_bench.sh" >"$out/formula.txt"
echo "publish over a slow line ..." >&2
VELBO_BUILD_DIR=$release bash "$root/bench/latency_bench.sh" 2 >"$out/latency.txt"

field() { sed -n "s/^$2 *//p" "$out/$1" | head -n1; }
gen_ms=$(field gen.txt 'generation (best):' | awk '{print $1}')
cp_ms=$(field gen.txt 'cp floor (best):' | awk '{print $1}')
cat_ms=$(field gen.txt 'cat copy (best):' | awk '{print $1}')
bytes=$(field gen.txt 'output bytes:' | awk '{print $1}')
peak_kib=$(field gen.txt 'peak RSS (max):' | awk '{print $1}')
gen3_ms=$(field gen300.txt 'generation (best):' | awk '{print $1}')
cp3_ms=$(field gen300.txt 'cp floor (best):' | awk '{print $1}')
cat3_ms=$(field gen300.txt 'cat copy (best):' | awk '{print $1}')
bytes3=$(field gen300.txt 'output bytes:' | awk '{print $1}')
peak3_kib=$(field gen300.txt 'peak RSS (max):' | awk '{print $1}')
read -r empty_s empty_mib < <(awk '/^empty directory/ {print $4, $8}' "$out/startup.txt")
read -r big_s big_mib < <(awk '/^65,535 questions, 100/ {print $6, $10}' "$out/startup.txt")
read -r long_s long_mib < <(awk '/^65,535 questions, 300/ {print $6, $10}' "$out/startup.txt")
read -r scroll_avg scroll_max < <(awk '/^scroll:/ {print $6, $12}' "$out/startup.txt")
velbo_ms=$(awk '/^velbo publish run:/ {print $(NF-3)}' "$out/ftp.txt")
curl_ms=$(awk '/^curl, 5 calls:/ {print $(NF-3)}' "$out/ftp.txt")
read -r lpv lpc lpf lfv lfc lff lsv lsc lsf < <(for k in "ftp velbo:" "ftp curl:" "ftp floor:" "ftps velbo:" "ftps curl:" "ftps floor:" "sftp velbo:" "sftp curl:" "sftp floor:"; do \
    awk -v k="$k" 'index($0, k) == 1 {printf "%s ", $3}' "$out/latency.txt"; done; echo)
read -r ftps_v ftps_c sftp_v sftp_c < <(awk '/^ftps velbo:/ {a=$3} /^ftps curl:/ {b=$3} /^sftp velbo:/ {c=$3} /^sftp curl:/ {d=$3} END {print a, b, c, d}' "$out/secure.txt")

awk -v g="$gen_ms" -v c="$cp_ms" -v k="$cat_ms" -v b="$bytes" -v p="$peak_kib" \
    -v g3="$gen3_ms" -v c3="$cp3_ms" -v k3="$cat3_ms" -v b3="$bytes3" -v p3="$peak3_kib" -v ls="$long_s" -v lm="$long_mib" \
    -v es="$empty_s" -v em="$empty_mib" -v bs="$big_s" -v bm="$big_mib" \
    -v fv="$ftps_v" -v fc="$ftps_c" -v sv="$sftp_v" -v sc="$sftp_c" \
    -v lpv="$lpv" -v lpc="$lpc" -v lpf="$lpf" -v lfv="$lfv" -v lfc="$lfc" -v lff="$lff" -v lsv="$lsv" -v lsc="$lsc" -v lsf="$lsf" \
    -v sa="$scroll_avg" -v sm="$scroll_max" -v v="$velbo_ms" -v cu="$curl_ms" -v cores="$(nproc)" -v date="$(date -u +%Y-%m-%d)" 'BEGIN {
  printf "Measured %s on %d cores (release build).\n\n", date, cores
  print "All quizzes: 65,535 questions of four answers, every text German with umlauts."
  print ""
  print "| Benchmark | Velbo-Generator | Reference | Ratio | Peak memory | Target |"
  print "|---|---|---|---|---|---|"
  printf "| Generation, texts of 100 characters (%.1f MB output) | %.0f ms | cp %.0f ms (cat %.0f ms) | %.1fx cp, %.1fx cat | %.0f MiB = %.2fx output | 2x cp, memory below 2x output |\n", \
    b / 1e6, g, c, k, g / c, g / k, p / 1024, p * 1024 / b
  printf "| Generation, texts of 300 characters (%.1f MB output) | %.0f ms | cp %.0f ms (cat %.0f ms) | %.1fx cp, %.1fx cat | %.0f MiB = %.2fx output | |\n", \
    b3 / 1e6, g3, c3, k3, g3 / c3, g3 / k3, p3 / 1024, p3 * 1024 / b3
  printf "| Start-up until the window shows, texts of 100 characters | %.2f s | empty start %.2f s | %.1fx | %.0f MiB (empty: %.0f MiB) | under 1 s |\n", \
    bs, es, (es > 0 ? bs / es : 0), bm, em
  printf "| Start-up until the window shows, texts of 300 characters | %.2f s | empty start %.2f s | %.1fx | %.0f MiB | |\n", \
    ls, es, (es > 0 ? ls / es : 0), lm
  printf "| Scrolling the grid of 65,535 rows, page by page | %.2f ms per page | one frame at 60 Hz: 16.7 ms | at most %.1f ms | | smooth |\n", sa, sm
  printf "| Publish a 50-question quiz (5 files, 5 connections) | %.2f ms | curl, 5 calls: %.2f ms | %.2fx | | not slower than curl |\n", \
    v, cu, v / cu
  printf "| Publish a 50-question quiz by FTPS / by SFTP (5 files, 5 connections, server checked each time) | %.2f ms / %.2f ms | curl, 5 calls: %.2f ms / %.2f ms | %.2fx / %.2fx | | not slower than curl |\n", \
    fv, sv, fc, sc, fv / fc, sv / sc
  printf "| Publish a 50-question quiz over a line with 50 ms per round trip, FTP / FTPS / SFTP | %d / %d / %d ms | curl -T \"{...}\" (one connection): %d / %d / %d ms; floor (round trips x 50 ms): %d / %d / %d ms | %.2fx / %.2fx / %.2fx curl, %.2fx / %.2fx / %.2fx floor | | |\n", \
    lpv, lfv, lsv, lpc, lfc, lsc, lpf, lff, lsf, lpv / lpc, lfv / lfc, lsv / lsc, lpv / lpf, lfv / lff, lsv / lsf
}'
awk '/^engine start:/ {s=$3; f=$7; n=$11; sm=$(NF-1)} /^quiz without formulas:/ {p=$4; pm=$(NF-1)}
     /^quiz with 50 formulas:/ {q=$5; qm=$(NF-1)}
  END {printf "| Generation of a 50-question quiz with one formula per question (KaTeX started once) | %.0f ms | the same quiz without formulas: %.0f ms | %.1fx | %.0f MiB (without: %.0f MiB) | |\n", q, p, q / p, qm / 1024, pm / 1024
       printf "| The first formula of a run: KaTeX loaded into a new engine, then one formula | %.0f ms + %.1f ms | each further formula: %.1f ms | | %.0f MiB | |\n", s, f, n, sm / 1024}' "$out/formula.txt"
echo
echo "Import: files of 1 to 200 MB written by bench/make_import_input.py (German questions of about 90 characters,"
echo "four answers of about 20); peak memory includes the file read into memory."
echo
/usr/bin/python3 "$root/bench/import_summary.py" <"$out/import.txt"
