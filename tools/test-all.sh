#!/usr/bin/env bash
# The whole test suite: installs what it needs, then builds and tests
#   build/       the Linux build (EGL on llvmpipe) with every test and the macOS
#                layer over the stand-in AppKit/CGL,
#   build-asan/  the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#   build-tsan/  the same under ThreadSanitizer,
#   build-win/   the Windows cross build (Corvane.aex), tested under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash tools/install-deps.sh

# Reports from inside Mesa and its LLVM JIT are not ours; the files name them.
# Every test and every program a test starts sees these.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

run_build() { # <dir> <cmake args...>
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE wine
}

# README's quick command may have made build/ for rendering only.
run_build build -DCORVANE_WERROR=ON -DCORVANE_RENDER_ONLY=OFF
# llvmpipe draws on the calling thread here: LeakSanitizer's exit-time scan of
# Mesa's idle rasteriser threads (their dynamic TLS) now and then crashes the
# scanner itself, which fails a test that passed. Frames are the same.
(export LP_NUM_THREADS=0; run_build build-asan -DCORVANE_WERROR=ON -DCORVANE_SANITIZE=address -DCORVANE_BUILD_BENCH=OFF)
run_build build-tsan -DCORVANE_WERROR=ON -DCORVANE_SANITIZE=thread -DCORVANE_BUILD_BENCH=OFF

echo "== build-win"
CORVANE_JOBS=$jobs sh tools/test-windows.sh build-win
