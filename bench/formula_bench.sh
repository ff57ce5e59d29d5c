#!/usr/bin/env bash
# Times formulas in the generation run: the start of the formula engine
# (KaTeX loaded) with the first formula, and a 50-question quiz with one
# formula per question against the same quiz without formulas, and the cost
# of one formula in a run of 1,000 against KaTeX itself under node. Each mode
# runs in a process of its own, so that its peak memory is its own.
#   bench/formula_bench.sh            Release build in build-bench/, 9 runs
#   RUNS=5 BUILD_DIR=... bench/formula_bench.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
runs=${RUNS:-9}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBO_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target velbo-bench-formula >/dev/null
bench="$build/bench/velbo-bench-formula"
"$bench" start "$runs"
"$bench" plain "$runs"
"$bench" quiz "$runs"
"$bench" performula 1000 "$runs"
node "$src/bench/katex_node.mjs" 1000 "$runs"
