#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current
# working directory (where "fragen.txt" and "Velbo.ini" live).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${VELBO_BUILD_DIR:-$root/build}/app/velbo-generator"
