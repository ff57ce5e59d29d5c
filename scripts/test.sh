#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
npm ci --prefix "$root/tests/e2e" --no-audit --no-fund --loglevel=error
bash "$root/scripts/fuzz.sh" "${VELBO_FUZZ_SECONDS:-15}"
cd "${VELBO_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)"
