#!/usr/bin/env bash
# Time and peak memory of the import of files from 1 MB to 200 MB in every
# format, and of two hostile files (only CR characters; a Moodle XML file of
# one text). The target: time grows linearly, peak memory stays within four
# times the file size plus a constant.
#   bench/import_bench.sh                 Release build in build-bench/
#   SIZES="1 10" KINDS="csv cr" bench/import_bench.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
sizes=${SIZES:-1 10 50 100 200}
kinds=${KINDS:-gift aiken moodlexml csv cr onetext}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBO_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target velbo-bench-import >/dev/null
bench="$build/bench/velbo-bench-import"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| Input | Size | Time | Time per MB | Peak memory | Memory / size | Result |"
echo "|---|---|---|---|---|---|---|"
for kind in $kinds; do
    for mb in $sizes; do
        file="$work/input"
        /usr/bin/python3 "$src/bench/make_import_input.py" "$kind" "$mb" "$file"
        bytes=$(stat -c %s "$file")
        /usr/bin/time -f '%e %M' -o "$work/time" "$bench" "$file" >"$work/out" 2>&1 || true
        read -r secs kib <"$work/time"
        awk -v k="$kind" -v b="$bytes" -v s="$secs" -v m="$kib" -v r="$(tr -d '\n' <"$work/out")" 'BEGIN {
            printf "| %s | %.0f MB | %.2f s | %.3f s | %.0f MiB | %.2fx | %s |\n", k, b / 1e6, s, s / (b / 1e6), m / 1024, m * 1024 / b, r }'
        rm -f "$file"
    done
done
