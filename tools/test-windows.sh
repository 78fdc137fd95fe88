#!/bin/sh
# The Windows cross build and its tests under Wine, from scratch or
# incrementally:
#   configures <build> (default build-win) with the mingw-w64 toolchain,
#   builds glbinding for mingw into <build>/deps/glbinding when missing,
#   builds (with a native helper build in <build>/native for the property-list
#   generator and the Linux frames the Windows ones are compared with), and
#   runs the tests labelled "wine" (each through tools/wine-run.sh, with the
#   Wine prefix <build>/wineprefix, made on first use).
#
#   tools/test-windows.sh [build-dir]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-win}
jobs=${CORVANE_JOBS:-4}
mkdir -p "$build"
build=$(cd "$build" && pwd)

CORVANE_JOBS=$jobs "$here/build-glbinding-mingw.sh" "$build/deps/glbinding"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCORVANE_GLBINDING_MINGW_DIR="$build/deps/glbinding" \
    -DCORVANE_NATIVE_JOBS="$jobs" \
    -DCORVANE_BUILD_TESTS=ON \
    -DCORVANE_WERROR=ON \
    -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest -L wine --output-on-failure
