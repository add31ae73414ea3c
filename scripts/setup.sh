#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs to build Tembrisk, then a configure and a two-job build.
# Safe to run again: installed packages, node_modules and the build folder are reused.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-webengine-dev libqt6svg6 qt6-image-formats-plugins
  libsqlcipher-dev sqlcipher libsodium-dev liblnk-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  rime-data-luna-pinyin libopencc-dev libopencc-data
  fonts-noto-cjk fonts-dejavu-core haxe
  xvfb xdotool x11-apps x11-utils imagemagick librsvg2-bin curl
  nodejs npm
  dpkg-dev file fakeroot lintian desktop-file-utils appstream nginx debootstrap devscripts
)

missing=()
for p in "${PACKAGES[@]}"; do
  # nodejs/npm may come from another source that already provides the commands.
  if [[ $p == nodejs ]] && command -v node >/dev/null; then continue; fi
  if [[ $p == npm ]] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [[ ! -d node_modules/@ruffle-rs/ruffle ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi

BUILD_DIR=${TEMBRISK_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j2
