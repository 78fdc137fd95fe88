#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   tools/install-deps.sh          everything: the build, the tests, the
#                                  sanitizer builds and the Windows cross build
#   tools/install-deps.sh render   only what building the plug-in and
#                                  corvane-render, and rendering, need
set -euo pipefail
render=(
  cmake ninja-build g++ pkg-config
  libglbinding-dev libstb-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev
)
everything=(
  "${render[@]}" make binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-liberation glslang-tools
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 xvfb xauth dpkg-dev
  gobjc++ libgnustep-base-dev gnustep-base-common
)
case "${1:-}" in
  render) packages=("${render[@]}") ;;
  "") packages=("${everything[@]}") ;;
  *) echo "usage: $0 [render]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
