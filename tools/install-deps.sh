#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the Windows cross build need.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config make binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  libglbinding-dev libstb-dev libfreetype-dev zlib1g-dev fonts-liberation
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev glslang-tools
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 xvfb xauth dpkg-dev
  gobjc++ libgnustep-base-dev gnustep-base-common
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
