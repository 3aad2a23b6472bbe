#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ g++-multilib clang libclang-rt-14-dev ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 zlib1g-dev libcurl4-openssl-dev python3-pyftpdlib
  python3-dbf gdal-bin
  qt6-base-dev xvfb xdotool imagemagick
  libx11-dev libxtst-dev python3-tk trayer x11-utils
  libsndfile1-dev libasound2-dev libespeak-ng-dev espeak-ng-data sox alsa-utils
  strace
  trans-de-en dict dictd
  dict-freedict-deu-fra dict-freedict-deu-ita dict-freedict-deu-spa
  dict-freedict-deu-swe dict-freedict-deu-nld dict-freedict-lat-deu dict-freedict-deu-eng
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
