#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need (as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-declarative-dev qt6-declarative-dev-tools libjs-katex
  libcurl4-openssl-dev libgtest-dev
  php-cli phpunit php-sqlite3 php-mysql mariadb-server apache2 libapache2-mod-php python3-pyftpdlib vsftpd curl
  libssl-dev qtkeychain-qt6-dev python3-openssl python3-cryptography python3-asyncssh
  gnome-keyring dbus-daemon dbus-bin
  xvfb xauth openbox x11-utils
  chromium fonts-dejavu-core
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream
  default-jre-headless
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
