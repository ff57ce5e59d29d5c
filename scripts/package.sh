#!/usr/bin/env bash
# Installs what is missing, builds the program for release in a build
# directory of its own and makes the Debian package there:
#   build-package/velbo-generator_<version>_amd64.deb
# (or in $VELBO_PACKAGE_BUILD_DIR). Install it with
#   apt install ./build-package/velbo-generator_*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${VELBO_PACKAGE_BUILD_DIR:-$root/build-package}")
bash "$root/scripts/install-deps.sh"

# Debian's hardening and optimisation flags, as a Debian build would use them
# (run from the source root, so that file names in the program are relative).
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  "${launcher[@]}" >/dev/null
# What the package holds, not the benchmarks.
cmake --build "$build" -j"$(nproc)" --target velbo-generator velbo-cli velbo_install_files
rm -f "$build"/velbo-generator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/velbo-generator_*.deb
