#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors here) and
# runs every test. Fuzzing that finds something does not stop the tests: all
# of them run, and the script fails at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DVELBO_WERROR=ON
npm ci --prefix "$root/tests/e2e" --no-audit --no-fund --loglevel=error
fuzz_status=0
bash "$root/scripts/fuzz.sh" "${VELBO_FUZZ_SECONDS:-15}" || fuzz_status=$?
cd "${VELBO_BUILD_DIR:-$root/build}"
ctest_status=0
ctest --output-on-failure --no-tests=error -j"$(nproc)" || ctest_status=$?
if ((fuzz_status != 0)); then
  echo "FAILED: fuzzing (exit status $fuzz_status); see the fuzz output above and build-fuzz/artifacts/" >&2
fi
if ((ctest_status != 0)); then
  echo "FAILED: ctest (exit status $ctest_status)" >&2
fi
((fuzz_status == 0 && ctest_status == 0))
