#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs to build Tembrisk, then a configure and a two-job build.
# `setup.sh run` installs and builds what running the box needs (the box, its web module, the server,
# the tools and the content); `setup.sh` (or `setup.sh test`) adds the test-only packages and the tests.
# Safe to run again: installed packages, node_modules and the build folder are reused.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=${1:-test}

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-webengine-dev libqt6opengl6-dev libqt6svg6 qt6-image-formats-plugins qt6-tools-dev
  qt6-l10n-tools
  libsqlcipher-dev sqlcipher libsodium-dev liblnk-dev libcpp-httplib-dev libpq-dev
  rime-data-luna-pinyin libopencc-dev libopencc-data
  fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core haxe
  xvfb x11-utils imagemagick librsvg2-bin curl
  nodejs npm
  dpkg-dev file fakeroot
)
if [[ $MODE != run ]]; then
  PACKAGES+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xdotool x11-apps openbox
    dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
    lintian desktop-file-utils appstream nginx debootstrap devscripts
    postgresql python3-prometheus-client
  )
fi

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
TESTS=ON
[[ $MODE == run ]] && TESTS=OFF
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBRISK_BUILD_TESTS=$TESTS
cmake --build "$BUILD_DIR" -j2
