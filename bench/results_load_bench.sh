#!/usr/bin/env bash
# Load on the result collection of a generated quiz (not a test): 300 pupils
# send at once; the 95th percentile of result.php against a trivial PHP page
# on the same server and burst, with php -S, Apache + mod_php and MariaDB.
#   bench/results_load_bench.sh [PUPILS [ROUNDS [SERVERS]]]   (build dir: $VELBO_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
exec /usr/bin/python3 "$root/bench/results_load_bench.py" "$build/cli/velbo-cli" "$@"
