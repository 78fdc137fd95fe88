#!/bin/sh
# Builds glbinding (Debian's source package) as a static library for 64-bit
# Windows with the mingw-w64 toolchain and installs it into a cache folder.
# Does nothing when the cache already holds it.
#
#   tools/build-glbinding-mingw.sh [install-dir]     (default: build-win/deps/glbinding)
#
# The source comes from `apt-get source` run with a private apt configuration
# (deb-src entries derived from the system's deb entries), so /etc/apt and the
# system's package lists stay untouched.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
prefix=${1:-$root/build-win/deps/glbinding}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$prefix.work
stamp=$prefix/.corvane-built

if [ -f "$stamp" ] && [ -f "$prefix/lib/libglbinding.a" ]; then
    echo "glbinding for mingw: already in $prefix"
    exit 0
fi

jobs=${CORVANE_JOBS:-4}
mkdir -p "$work"

# 1. Source, through a private apt configuration.
src=$(find "$work/src" -maxdepth 1 -type d -name 'glbinding-*' 2>/dev/null | head -n 1 || true)
if [ -z "$src" ]; then
    apt_dir=$work/apt
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
    system_sources=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$system_sources" ]; then
        echo "missing $system_sources to derive deb-src entries from" >&2
        exit 1
    fi
    sed 's/^Types:.*/Types: deb-src/' "$system_sources" > "$apt_dir/parts/corvane-src.sources"
    set -- -o Dir::Etc::SourceList=/dev/null \
           -o Dir::Etc::SourceParts="$apt_dir/parts" \
           -o Dir::State::Lists="$apt_dir/lists" \
           -o Dir::Cache="$apt_dir/cache" \
           -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" \
           -o APT::Sandbox::User=root
    apt-get -qq "$@" update
    (cd "$work/src" && apt-get -qq "$@" source glbinding >/dev/null)
    src=$(find "$work/src" -maxdepth 1 -type d -name 'glbinding-*' | head -n 1)
    if [ -z "$src" ]; then
        echo "apt-get source glbinding produced no source tree" >&2
        exit 1
    fi
    # Our own fixes for the mingw build, in name order.
    for p in "$here"/patches/glbinding-*.patch; do
        [ -f "$p" ] || continue
        patch -d "$src" -p1 -s < "$p"
    done
fi

# 2. Static library, with glbinding's own CMake.
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DOPTION_BUILD_TESTS=OFF \
    -DOPTION_BUILD_GPU_TESTS=OFF \
    -DOPTION_BUILD_TOOLS=OFF \
    -DOPTION_BUILD_EXAMPLES=OFF \
    -DOPTION_BUILD_DOCS=OFF \
    -DCMAKE_CXX_FLAGS=-w >/dev/null
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null

if [ ! -f "$prefix/lib/libglbinding.a" ]; then
    echo "glbinding build left no $prefix/lib/libglbinding.a" >&2
    exit 1
fi
touch "$stamp"
echo "glbinding for mingw: installed in $prefix"
